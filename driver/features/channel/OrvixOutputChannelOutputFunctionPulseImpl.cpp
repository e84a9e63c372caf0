#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputFunctionPulseRows.h"

// The pulse of a channel: duty cycle, period, width and which of width or duty cycle
// holds when the period changes; parent of the pulse transition.

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionPulseRows;
using Seconds = std::chrono::duration<double>;

void OrvixOutputChannelOutputFunctionPulseImpl::Initialize(bool flag) {
  AttachTransition(MakeChild<OrvixOutputChannelOutputFunctionPulseTransitionImpl>(flag));
}

ORVIX_BIND(OrvixOutputChannelOutputFunctionPulse, DutyCycle, kDutyCycle)

ORVIX_BIND(OrvixOutputChannelOutputFunctionPulse, Period, kPeriod)

ORVIX_BIND(OrvixOutputChannelOutputFunctionPulse, Width, kWidth)

ORVIX_BIND(OrvixOutputChannelOutputFunctionPulse, Hold, kHold)

}  // namespace Morvane::Orvix
