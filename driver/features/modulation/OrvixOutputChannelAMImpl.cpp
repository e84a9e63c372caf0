#include "driver/features/modulation/OrvixOutputChannelAMImpl.h"

#include "driver/features/modulation/OutputChannelAMRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelAMRows;

OrvixOutputChannelAMImpl::~OrvixOutputChannelAMImpl() = default;

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelAMImpl, InternalFrequency, double, double, const, kInternalFrequency)
ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelAMImpl, Depth, double, double, const, kDepth)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelAMImpl, DSSCEnabled, bool, bool, const, kDSSCEnabled)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelAMImpl, Enabled, bool, bool, const, kEnabled)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelAMImpl, InternalFunction, Waveform, Waveform, mut, kInternalFunction)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelAMImpl, Source, ModulationSource, ModulationSource, mut, kSource)

}  // namespace Morvane::Orvix
