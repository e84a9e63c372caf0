#include "driver/features/channel/OrvixOutputChannelOutputFunctionNoiseImpl.h"

#include "driver/features/channel/OutputChannelOutputFunctionNoiseRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionNoiseRows;

OrvixOutputChannelOutputFunctionNoiseImpl::~OrvixOutputChannelOutputFunctionNoiseImpl() = default;

void OrvixOutputChannelOutputFunctionNoiseImpl::SetBandwidth(double value) { Set(kBandwidth, value); }
void OrvixOutputChannelOutputFunctionNoiseImpl::SetBandwidth(MaxMinDef value) { SetLimit(kBandwidth, value); }
double OrvixOutputChannelOutputFunctionNoiseImpl::GetBandwidth() const { return Get<double>(kBandwidth); }
double OrvixOutputChannelOutputFunctionNoiseImpl::GetBandwidth(MaxMinDef value) {
  return GetLimit<double>(kBandwidth, value, [this] { SetBandwidth(MaxMinDef::Default); });
}

}  // namespace Morvane::Orvix
