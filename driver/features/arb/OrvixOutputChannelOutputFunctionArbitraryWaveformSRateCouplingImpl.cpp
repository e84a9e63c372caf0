#include "driver/features/arb/OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl.h"

#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformSRateRows.h"

namespace Morvane::Orvix {

using namespace SRateRows;
using Coupling = OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl;

Coupling::~OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl() = default;

bool Coupling::GetEnabled() const { return Get<bool>(kEnabled); }
void Coupling::SetEnabled(bool value) { Set(kEnabled, value); }
double Coupling::GetOffset() const { return Get<double>(kOffset); }
void Coupling::SetOffset(double value) { Set(kOffset, value); }
double Coupling::GetRatio() const { return Get<double>(kRatio); }
void Coupling::SetRatio(double value) { Set(kRatio, value); }
SRateCouplingMode Coupling::GetMode() { return Get<SRateCouplingMode>(kMode); }
void Coupling::SetMode(SRateCouplingMode value) { Set(kMode, value); }

}  // namespace Morvane::Orvix
