#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputFunctionNoiseRows.h"

// The noise function of a channel: its bandwidth in hertz.

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionNoiseRows;

ORVIX_BIND(OrvixOutputChannelOutputFunctionNoise, Bandwidth, kBandwidth)

}  // namespace Morvane::Orvix
