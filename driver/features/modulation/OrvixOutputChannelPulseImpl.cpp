#include "driver/features/modulation/OrvixOutputChannelPulseImpl.h"

#include "driver/features/modulation/OutputChannelPulseRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelPulseRows;

OrvixOutputChannelPulseImpl::~OrvixOutputChannelPulseImpl() = default;

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelPulseImpl, Period, std::chrono::duration<double>,
                           const std::chrono::duration<double>&, mut, kPeriod)

}  // namespace Morvane::Orvix
