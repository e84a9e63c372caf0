#include "driver/features/modulation/OrvixOutputChannelBPSKImpl.h"

#include "driver/features/modulation/OutputChannelBPSKRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelBPSKRows;

OrvixOutputChannelBPSKImpl::~OrvixOutputChannelBPSKImpl() = default;

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelBPSKImpl, InternalRate, double, double, const, kInternalRate)
ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelBPSKImpl, Phase, double, double, const, kPhase)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelBPSKImpl, Enabled, bool, bool, const, kEnabled)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelBPSKImpl, Source, ModulationSource, ModulationSource, mut, kSource)

}  // namespace Morvane::Orvix
