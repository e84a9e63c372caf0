#include "driver/features/channel/OrvixOutputChannelOutputVoltageLimitImpl.h"

#include "driver/features/channel/OutputChannelOutputVoltageLimitRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputVoltageLimitRows;

OrvixOutputChannelOutputVoltageLimitImpl::~OrvixOutputChannelOutputVoltageLimitImpl() = default;

void OrvixOutputChannelOutputVoltageLimitImpl::SetHigh(double value) { Set(kHigh, value); }
void OrvixOutputChannelOutputVoltageLimitImpl::SetHigh(MaxMinDef value) { SetLimit(kHigh, value); }
double OrvixOutputChannelOutputVoltageLimitImpl::GetHigh() const { return Get<double>(kHigh); }
double OrvixOutputChannelOutputVoltageLimitImpl::GetHigh(MaxMinDef value) {
  return GetLimit<double>(kHigh, value, [this] { SetHigh(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputVoltageLimitImpl::SetLow(double value) { Set(kLow, value); }
void OrvixOutputChannelOutputVoltageLimitImpl::SetLow(MaxMinDef value) { SetLimit(kLow, value); }
double OrvixOutputChannelOutputVoltageLimitImpl::GetLow() const { return Get<double>(kLow); }
double OrvixOutputChannelOutputVoltageLimitImpl::GetLow(MaxMinDef value) {
  return GetLimit<double>(kLow, value, [this] { SetLow(MaxMinDef::Default); });
}

bool OrvixOutputChannelOutputVoltageLimitImpl::GetEnabled() const { return Get<bool>(kEnabled); }
void OrvixOutputChannelOutputVoltageLimitImpl::SetEnabled(bool value) { Set(kEnabled, value); }

}  // namespace Morvane::Orvix
