#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputFunctionSquareRows.h"

// The square wave of a channel: its duty cycle in percent and its period.

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionSquareRows;
using Seconds = std::chrono::duration<double>;

ORVIX_BIND(OrvixOutputChannelOutputFunctionSquare, DutyCycle, kDutyCycle)

ORVIX_BIND(OrvixOutputChannelOutputFunctionSquare, Period, kPeriod)

}  // namespace Morvane::Orvix
