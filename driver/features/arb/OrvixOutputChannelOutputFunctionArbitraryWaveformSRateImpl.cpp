#include "driver/features/arb/OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImpl.h"

#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformSRateRows.h"

namespace Morvane::Orvix {

using namespace SRateRows;
using SRate = OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImpl;

SRate::~OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImpl() = default;

void SRate::Initialize(bool flag) {
  AttachCoupling(MakeChild<OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl>(flag));
}

void SRate::SetSamplingRate(double value) { Set(kSamplingRate, value); }
void SRate::SetSamplingRate(MaxMinDef value) { SetLimit(kSamplingRate, value); }
double SRate::GetSamplingRate() const { return Get<double>(kSamplingRate); }
double SRate::GetSamplingRate(MaxMinDef value) {
  return GetLimit<double>(kSamplingRate, value, [this] { SetSamplingRate(MaxMinDef::Default); });
}

}  // namespace Morvane::Orvix
