#include "driver/features/channel/OrvixOutputChannelOutputVoltageImpl.h"

#include "driver/features/channel/OrvixOutputChannelOutputVoltageLimitImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputVoltageOffsetImpl.h"
#include "driver/features/channel/OutputChannelOutputVoltageRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputVoltageRows;

OrvixOutputChannelOutputVoltageImpl::~OrvixOutputChannelOutputVoltageImpl() = default;

// The limit subtree is complete before the offset node exists.
void OrvixOutputChannelOutputVoltageImpl::Initialize(bool flag) {
  AttachLimit(MakeChild<OrvixOutputChannelOutputVoltageLimitImpl>(flag));
  AttachOffset(MakeChild<OrvixOutputChannelOutputVoltageOffsetImpl>(flag));
}

void OrvixOutputChannelOutputVoltageImpl::AutoRangingOnce() { Act(kAutoRangingOnce); }

void OrvixOutputChannelOutputVoltageImpl::SetAmplitude(double value) { Set(kAmplitude, value); }
void OrvixOutputChannelOutputVoltageImpl::SetAmplitude(MaxMinDef value) { SetLimit(kAmplitude, value); }
double OrvixOutputChannelOutputVoltageImpl::GetAmplitude() const { return Get<double>(kAmplitude); }
double OrvixOutputChannelOutputVoltageImpl::GetAmplitude(MaxMinDef value) {
  return GetLimit<double>(kAmplitude, value, [this] { SetAmplitude(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputVoltageImpl::SetHigh(double value) { Set(kHigh, value); }
void OrvixOutputChannelOutputVoltageImpl::SetHigh(MaxMinDef value) { SetLimit(kHigh, value); }
double OrvixOutputChannelOutputVoltageImpl::GetHigh() const { return Get<double>(kHigh); }
double OrvixOutputChannelOutputVoltageImpl::GetHigh(MaxMinDef value) {
  return GetLimit<double>(kHigh, value, [this] { SetHigh(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputVoltageImpl::SetLow(double value) { Set(kLow, value); }
void OrvixOutputChannelOutputVoltageImpl::SetLow(MaxMinDef value) { SetLimit(kLow, value); }
double OrvixOutputChannelOutputVoltageImpl::GetLow() const { return Get<double>(kLow); }
double OrvixOutputChannelOutputVoltageImpl::GetLow(MaxMinDef value) {
  return GetLimit<double>(kLow, value, [this] { SetLow(MaxMinDef::Default); });
}

bool OrvixOutputChannelOutputVoltageImpl::GetAutoRangingEnabled() const { return Get<bool>(kAutoRangingEnabled); }
void OrvixOutputChannelOutputVoltageImpl::SetAutoRangingEnabled(bool value) { Set(kAutoRangingEnabled, value); }

VoltageUnits OrvixOutputChannelOutputVoltageImpl::GetUnit() { return Get<VoltageUnits>(kUnit); }
void OrvixOutputChannelOutputVoltageImpl::SetUnit(VoltageUnits value) { Set(kUnit, value); }

bool OrvixOutputChannelOutputVoltageImpl::GetCouplingEnabled() const { return Get<bool>(kCouplingEnabled); }
void OrvixOutputChannelOutputVoltageImpl::SetCouplingEnabled(bool value) { Set(kCouplingEnabled, value); }

}  // namespace Morvane::Orvix
