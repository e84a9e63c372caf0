#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputFunctionRampRows.h"

// The ramp of a channel: its symmetry in percent.

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionRampRows;

ORVIX_BIND(OrvixOutputChannelOutputFunctionRamp, Symmetry, kSymmetry)

}  // namespace Morvane::Orvix
