#include "driver/features/channel/OrvixOutputChannelOutputFunctionSquareImpl.h"

#include "driver/features/channel/OutputChannelOutputFunctionSquareRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionSquareRows;
using Seconds = std::chrono::duration<double>;

OrvixOutputChannelOutputFunctionSquareImpl::~OrvixOutputChannelOutputFunctionSquareImpl() = default;

void OrvixOutputChannelOutputFunctionSquareImpl::SetDutyCycle(double value) { Set(kDutyCycle, value); }
void OrvixOutputChannelOutputFunctionSquareImpl::SetDutyCycle(MaxMinDef value) { SetLimit(kDutyCycle, value); }
double OrvixOutputChannelOutputFunctionSquareImpl::GetDutyCycle() const { return Get<double>(kDutyCycle); }
double OrvixOutputChannelOutputFunctionSquareImpl::GetDutyCycle(MaxMinDef value) {
  return GetLimit<double>(kDutyCycle, value, [this] { SetDutyCycle(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputFunctionSquareImpl::SetPeriod(const Seconds& value) { Set(kPeriod, value); }
void OrvixOutputChannelOutputFunctionSquareImpl::SetPeriod(MaxMinDef value) { SetLimit(kPeriod, value); }
Seconds OrvixOutputChannelOutputFunctionSquareImpl::GetPeriod() { return Get<Seconds>(kPeriod); }
Seconds OrvixOutputChannelOutputFunctionSquareImpl::GetPeriod(MaxMinDef value) {
  return GetLimit<Seconds>(kPeriod, value, [this] { SetPeriod(MaxMinDef::Default); });
}

}  // namespace Morvane::Orvix
