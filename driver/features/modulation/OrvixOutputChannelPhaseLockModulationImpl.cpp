#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelPhaseLockModulationRows.h"

// The phase of a channel's phase-lock modulation (71800 series only; Default refused). No value
// is range-checked here.

namespace Morvane::Orvix {

using namespace OutputChannelPhaseLockModulationRows;

ORVIX_BIND(OrvixOutputChannelPhaseLockModulation, Phase, kPhase)

}  // namespace Morvane::Orvix
