#include "driver/features/modulation/OrvixOutputChannelPMImpl.h"

#include "driver/features/modulation/OutputChannelPMRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelPMRows;

OrvixOutputChannelPMImpl::~OrvixOutputChannelPMImpl() = default;

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelPMImpl, Deviation, double, double, const, kDeviation)
ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelPMImpl, InternalFrequency, double, double, const, kInternalFrequency)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelPMImpl, Enabled, bool, bool, const, kEnabled)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelPMImpl, InternalFunction, Waveform, Waveform, mut, kInternalFunction)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelPMImpl, Source, ModulationSource, ModulationSource, mut, kSource)

}  // namespace Morvane::Orvix
