#include "driver/features/sweep/OrvixOutputChannelSweepImpl.h"

#include "driver/features/sweep/OrvixOutputChannelSweepFrequencyImpl.h"
#include "driver/features/sweep/OutputChannelSweepRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelSweepRows;

OrvixOutputChannelSweepImpl::~OrvixOutputChannelSweepImpl() = default;

void OrvixOutputChannelSweepImpl::Initialize(bool flag) {
  AttachFrequency(MakeChild<OrvixOutputChannelSweepFrequencyImpl>(flag));
}

std::chrono::duration<double> OrvixOutputChannelSweepImpl::GetHoldTime() {
  return Get<std::chrono::duration<double>>(kHoldTime);
}
std::chrono::duration<double> OrvixOutputChannelSweepImpl::GetHoldTime(MaxMinDef value) {
  return GetLimit<std::chrono::duration<double>>(kHoldTime, value, [this] { SetHoldTime(MaxMinDef::Default); });
}
void OrvixOutputChannelSweepImpl::SetHoldTime(const std::chrono::duration<double>& value) { Set(kHoldTime, value); }
void OrvixOutputChannelSweepImpl::SetHoldTime(MaxMinDef value) { SetLimit(kHoldTime, value); }
void OrvixOutputChannelSweepImpl::SetReturnTime(const std::chrono::duration<double>& value) { Set(kReturnTime, value); }
void OrvixOutputChannelSweepImpl::SetReturnTime(MaxMinDef value) { SetLimit(kReturnTime, value); }
std::chrono::duration<double> OrvixOutputChannelSweepImpl::GetReturnTime() {
  return Get<std::chrono::duration<double>>(kReturnTime);
}
std::chrono::duration<double> OrvixOutputChannelSweepImpl::GetReturnTime(MaxMinDef value) {
  return GetLimit<std::chrono::duration<double>>(kReturnTime, value, [this] { SetReturnTime(MaxMinDef::Default); });
}
void OrvixOutputChannelSweepImpl::SetTime(const std::chrono::duration<double>& value) { Set(kTime, value); }
void OrvixOutputChannelSweepImpl::SetTime(MaxMinDef value) { SetLimit(kTime, value); }
std::chrono::duration<double> OrvixOutputChannelSweepImpl::GetTime() {
  return Get<std::chrono::duration<double>>(kTime);
}
std::chrono::duration<double> OrvixOutputChannelSweepImpl::GetTime(MaxMinDef value) {
  return GetLimit<std::chrono::duration<double>>(kTime, value, [this] { SetTime(MaxMinDef::Default); });
}
bool OrvixOutputChannelSweepImpl::GetEnabled() const { return Get<bool>(kEnabled); }
void OrvixOutputChannelSweepImpl::SetEnabled(bool value) { Set(kEnabled, value); }
SweepSpacing OrvixOutputChannelSweepImpl::GetSpacing() { return Get<SweepSpacing>(kSpacing); }
void OrvixOutputChannelSweepImpl::SetSpacing(SweepSpacing value) { Set(kSpacing, value); }

}  // namespace Morvane::Orvix
