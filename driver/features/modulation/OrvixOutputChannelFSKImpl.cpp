#include "driver/features/modulation/OrvixOutputChannelFSKImpl.h"

#include "driver/features/modulation/OutputChannelFSKRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelFSKRows;

OrvixOutputChannelFSKImpl::~OrvixOutputChannelFSKImpl() = default;

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelFSKImpl, Frequency, double, double, const, kFrequency)
ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelFSKImpl, InternalRate, double, double, const, kInternalRate)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelFSKImpl, Enabled, bool, bool, const, kEnabled)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelFSKImpl, Source, ModulationSource, ModulationSource, mut, kSource)

}  // namespace Morvane::Orvix
