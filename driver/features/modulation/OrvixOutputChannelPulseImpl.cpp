#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelPulseRows.h"

// The pulse period of a single-channel model's output, in seconds. No value is range-checked
// here.

namespace Morvane::Orvix {

using namespace OutputChannelPulseRows;

ORVIX_BIND(OrvixOutputChannelPulse, Period, kPeriod)

}  // namespace Morvane::Orvix
