#include "driver/features/channel/OrvixOutputChannelOutputFunctionRampImpl.h"

#include "driver/features/channel/OutputChannelOutputFunctionRampRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionRampRows;

OrvixOutputChannelOutputFunctionRampImpl::~OrvixOutputChannelOutputFunctionRampImpl() = default;

void OrvixOutputChannelOutputFunctionRampImpl::SetSymmetry(double value) { Set(kSymmetry, value); }
void OrvixOutputChannelOutputFunctionRampImpl::SetSymmetry(MaxMinDef value) { SetLimit(kSymmetry, value); }
double OrvixOutputChannelOutputFunctionRampImpl::GetSymmetry() const { return Get<double>(kSymmetry); }
double OrvixOutputChannelOutputFunctionRampImpl::GetSymmetry(MaxMinDef value) {
  return GetLimit<double>(kSymmetry, value, [this] { SetSymmetry(MaxMinDef::Default); });
}

}  // namespace Morvane::Orvix
