#include "driver/features/modulation/OrvixOutputChannelPhaseLockModulationImpl.h"

#include "driver/features/modulation/OutputChannelPhaseLockModulationRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelPhaseLockModulationRows;

OrvixOutputChannelPhaseLockModulationImpl::~OrvixOutputChannelPhaseLockModulationImpl() = default;

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelPhaseLockModulationImpl, Phase, double, double, const, kPhase)

}  // namespace Morvane::Orvix
