#include "driver/features/sweep/OrvixOutputChannelMarkerImpl.h"

#include "driver/features/sweep/OutputChannelMarkerRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelMarkerRows;

OrvixOutputChannelMarkerImpl::~OrvixOutputChannelMarkerImpl() = default;

void OrvixOutputChannelMarkerImpl::SetCycle(double value) { Set(kCycle, value); }
void OrvixOutputChannelMarkerImpl::SetCycle(MaxMinDef value) { SetLimit(kCycle, value); }
double OrvixOutputChannelMarkerImpl::GetCycle() const { return Get<double>(kCycle); }
double OrvixOutputChannelMarkerImpl::GetCycle(MaxMinDef value) {
  return GetLimit<double>(kCycle, value, [this] { SetCycle(MaxMinDef::Default); });
}
void OrvixOutputChannelMarkerImpl::SetFrequency(double value) { Set(kFrequency, value); }
void OrvixOutputChannelMarkerImpl::SetFrequency(MaxMinDef value) { SetLimit(kFrequency, value); }
double OrvixOutputChannelMarkerImpl::GetFrequency() const { return Get<double>(kFrequency); }
double OrvixOutputChannelMarkerImpl::GetFrequency(MaxMinDef value) {
  return GetLimit<double>(kFrequency, value, [this] { SetFrequency(MaxMinDef::Default); });
}
void OrvixOutputChannelMarkerImpl::SetPoint(int value) { Set(kPoint, value); }
void OrvixOutputChannelMarkerImpl::SetPoint(MaxMinDef value) { SetLimit(kPoint, value); }
int OrvixOutputChannelMarkerImpl::GetPoint() const { return Get<int>(kPoint); }
int OrvixOutputChannelMarkerImpl::GetPoint(MaxMinDef value) {
  return GetLimit<int>(kPoint, value, [this] { SetPoint(MaxMinDef::Default); });
}
bool OrvixOutputChannelMarkerImpl::GetEnabled() const { return Get<bool>(kEnabled); }
void OrvixOutputChannelMarkerImpl::SetEnabled(bool value) { Set(kEnabled, value); }

}  // namespace Morvane::Orvix
