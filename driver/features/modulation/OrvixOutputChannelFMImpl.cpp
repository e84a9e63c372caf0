#include "driver/features/modulation/OrvixOutputChannelFMImpl.h"

#include "driver/features/modulation/OutputChannelFMRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelFMRows;

OrvixOutputChannelFMImpl::~OrvixOutputChannelFMImpl() = default;

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelFMImpl, Deviation, double, double, const, kDeviation)
ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelFMImpl, InternalFrequency, double, double, const, kInternalFrequency)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelFMImpl, Enabled, bool, bool, const, kEnabled)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelFMImpl, InternalFunction, Waveform, Waveform, mut, kInternalFunction)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelFMImpl, Source, ModulationSource, ModulationSource, mut, kSource)

}  // namespace Morvane::Orvix
