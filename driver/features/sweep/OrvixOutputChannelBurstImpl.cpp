#include "driver/features/sweep/OrvixOutputChannelBurstImpl.h"

#include "driver/features/sweep/OutputChannelBurstRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelBurstRows;

OrvixOutputChannelBurstImpl::~OrvixOutputChannelBurstImpl() = default;

void OrvixOutputChannelBurstImpl::SetNumberOfCyclesInfinity() { Act(kSetNumberOfCyclesInfinity); }
void OrvixOutputChannelBurstImpl::SetInternalPeriod(const std::chrono::duration<double>& value) {
  Set(kInternalPeriod, value);
}
void OrvixOutputChannelBurstImpl::SetInternalPeriod(MaxMinDef value) { SetLimit(kInternalPeriod, value); }
std::chrono::duration<double> OrvixOutputChannelBurstImpl::GetInternalPeriod() {
  return Get<std::chrono::duration<double>>(kInternalPeriod);
}
std::chrono::duration<double> OrvixOutputChannelBurstImpl::GetInternalPeriod(MaxMinDef value) {
  return GetLimit<std::chrono::duration<double>>(kInternalPeriod, value, [this] { SetInternalPeriod(MaxMinDef::Default); });
}
void OrvixOutputChannelBurstImpl::SetNumberOfCycles(double value) { Set(kNumberOfCycles, value); }
void OrvixOutputChannelBurstImpl::SetNumberOfCycles(MaxMinDef value) { SetLimit(kNumberOfCycles, value); }
double OrvixOutputChannelBurstImpl::GetNumberOfCycles() const { return Get<double>(kNumberOfCycles); }
double OrvixOutputChannelBurstImpl::GetNumberOfCycles(MaxMinDef value) {
  return GetLimit<double>(kNumberOfCycles, value, [this] { SetNumberOfCycles(MaxMinDef::Default); });
}
void OrvixOutputChannelBurstImpl::SetPhase(double value) { Set(kPhase, value); }
void OrvixOutputChannelBurstImpl::SetPhase(MaxMinDef value) { SetLimit(kPhase, value); }
double OrvixOutputChannelBurstImpl::GetPhase() const { return Get<double>(kPhase); }
double OrvixOutputChannelBurstImpl::GetPhase(MaxMinDef value) {
  return GetLimit<double>(kPhase, value, [this] { SetPhase(MaxMinDef::Default); });
}
bool OrvixOutputChannelBurstImpl::GetEnabled() const { return Get<bool>(kEnabled); }
void OrvixOutputChannelBurstImpl::SetEnabled(bool value) { Set(kEnabled, value); }
BurstGatePolarity OrvixOutputChannelBurstImpl::GetGatePolarity() { return Get<BurstGatePolarity>(kGatePolarity); }
void OrvixOutputChannelBurstImpl::SetGatePolarity(BurstGatePolarity value) { Set(kGatePolarity, value); }
AngleUnits OrvixOutputChannelBurstImpl::GetPhaseUnit() { return Get<AngleUnits>(kPhaseUnit); }
void OrvixOutputChannelBurstImpl::SetPhaseUnit(AngleUnits value) { Set(kPhaseUnit, value); }
BurstMode OrvixOutputChannelBurstImpl::GetMode() { return Get<BurstMode>(kMode); }
void OrvixOutputChannelBurstImpl::SetMode(BurstMode value) { Set(kMode, value); }

}  // namespace Morvane::Orvix
