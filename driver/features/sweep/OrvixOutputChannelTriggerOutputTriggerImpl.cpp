#include "driver/features/sweep/SweepNodes.h"

#include "driver/features/channel/TriggerOutputRows.h"

// The channel trigger's view of the instrument's trigger output (shared by both channels and
// with the output stage's trigger).

namespace Morvane::Orvix {

using namespace TriggerOutputRows;

ORVIX_BIND(OrvixOutputChannelTriggerOutputTrigger, Enabled, kChannelTriggerOutput.enabled)
ORVIX_BIND(OrvixOutputChannelTriggerOutputTrigger, Slope, kChannelTriggerOutput.slope)
ORVIX_BIND(OrvixOutputChannelTriggerOutputTrigger, Source, kChannelTriggerOutput.source)

}  // namespace Morvane::Orvix
