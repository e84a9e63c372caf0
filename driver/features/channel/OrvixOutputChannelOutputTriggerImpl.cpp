#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/TriggerOutputRows.h"

// The output stage's view of the instrument's trigger output (shared by both channels).

namespace Morvane::Orvix {

using namespace TriggerOutputRows;

ORVIX_BIND(OrvixOutputChannelOutputTrigger, Enabled, kOutputTrigger.enabled)
ORVIX_BIND(OrvixOutputChannelOutputTrigger, Slope, kOutputTrigger.slope)
ORVIX_BIND(OrvixOutputChannelOutputTrigger, Source, kOutputTrigger.source)

}  // namespace Morvane::Orvix
