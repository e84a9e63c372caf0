#include "driver/features/modulation/OrvixOutputChannelPWMImpl.h"

#include "driver/features/modulation/OutputChannelPWMRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelPWMRows;

OrvixOutputChannelPWMImpl::~OrvixOutputChannelPWMImpl() = default;

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelPWMImpl, Deviation, std::chrono::duration<double>,
                           const std::chrono::duration<double>&, mut, kDeviation)
ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelPWMImpl, DeviationDutyCycle, double, double, const, kDeviationDutyCycle)
ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelPWMImpl, InternalFrequency, double, double, const, kInternalFrequency)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelPWMImpl, Enabled, bool, bool, const, kEnabled)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelPWMImpl, InternalFunction, Waveform, Waveform, mut, kInternalFunction)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelPWMImpl, Source, ModulationSource, ModulationSource, mut, kSource)

}  // namespace Morvane::Orvix
