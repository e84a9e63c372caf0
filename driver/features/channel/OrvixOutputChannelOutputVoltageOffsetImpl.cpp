#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputVoltageOffsetRows.h"

// The DC offset of a channel, in volts.

namespace Morvane::Orvix {

using namespace OutputChannelOutputVoltageOffsetRows;

ORVIX_BIND(OrvixOutputChannelOutputVoltageOffset, DCOffset, kDCOffset)

}  // namespace Morvane::Orvix
