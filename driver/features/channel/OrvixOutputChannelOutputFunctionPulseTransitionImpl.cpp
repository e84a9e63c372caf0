#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputFunctionPulseTransitionRows.h"

// The edge times of a channel's pulse: one for both edges, the leading and the trailing edge.

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionPulseTransitionRows;
using Seconds = std::chrono::duration<double>;

ORVIX_BIND(OrvixOutputChannelOutputFunctionPulseTransition, EdgeTime, kEdgeTime)

ORVIX_BIND(OrvixOutputChannelOutputFunctionPulseTransition, LeadingEdgeTime, kLeadingEdgeTime)

ORVIX_BIND(OrvixOutputChannelOutputFunctionPulseTransition, TrailingEdgeTime, kTrailingEdgeTime)

}  // namespace Morvane::Orvix
