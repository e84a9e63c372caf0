#include "driver/features/arb/OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl.h"

#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsRows.h"

namespace Morvane::Orvix {

using namespace DualArbCorrectionsRows;
using Corrections = OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl;
using Seconds = std::chrono::duration<double>;

Corrections::~OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl() = default;

void Corrections::SetBalanceGain(double value) { Set(kBalanceGain, value); }
void Corrections::SetBalanceGain(MaxMinDef value) { SetLimit(kBalanceGain, value); }
double Corrections::GetBalanceGain() const { return Get<double>(kBalanceGain); }
double Corrections::GetBalanceGain(MaxMinDef value) {
  return GetLimit<double>(kBalanceGain, value, [this] { SetBalanceGain(MaxMinDef::Default); });
}

void Corrections::SetBalanceOffset(double value) { Set(kBalanceOffset, value); }
void Corrections::SetBalanceOffset(MaxMinDef value) { SetLimit(kBalanceOffset, value); }
double Corrections::GetBalanceOffset() const { return Get<double>(kBalanceOffset); }
double Corrections::GetBalanceOffset(MaxMinDef value) {
  return GetLimit<double>(kBalanceOffset, value, [this] { SetBalanceOffset(MaxMinDef::Default); });
}

void Corrections::SetSkewTime(const Seconds& value) { Set(kSkewTime, value); }
void Corrections::SetSkewTime(MaxMinDef value) { SetLimit(kSkewTime, value); }
Seconds Corrections::GetSkewTime() { return Get<Seconds>(kSkewTime); }
Seconds Corrections::GetSkewTime(MaxMinDef value) {
  return GetLimit<Seconds>(kSkewTime, value, [this] { SetSkewTime(MaxMinDef::Default); });
}

bool Corrections::GetBalanceEnabled() const { return Get<bool>(kBalanceEnabled); }
void Corrections::SetBalanceEnabled(bool value) { Set(kBalanceEnabled, value); }
bool Corrections::GetSkewEnabled() const { return Get<bool>(kSkewEnabled); }
void Corrections::SetSkewEnabled(bool value) { Set(kSkewEnabled, value); }

}  // namespace Morvane::Orvix
