#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputFunctionPRBSTransitionRows.h"

// The transitions of a channel's pseudo-random bit sequence: one edge time for both edges.

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionPRBSTransitionRows;
using Seconds = std::chrono::duration<double>;

ORVIX_BIND(OrvixOutputChannelOutputFunctionPRBSTransition, EdgeTime, kEdgeTime)

}  // namespace Morvane::Orvix
