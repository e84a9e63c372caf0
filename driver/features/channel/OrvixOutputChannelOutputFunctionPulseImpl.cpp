#include "driver/features/channel/OrvixOutputChannelOutputFunctionPulseImpl.h"

#include "driver/features/channel/OrvixOutputChannelOutputFunctionPulseTransitionImpl.h"
#include "driver/features/channel/OutputChannelOutputFunctionPulseRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionPulseRows;
using Seconds = std::chrono::duration<double>;

OrvixOutputChannelOutputFunctionPulseImpl::~OrvixOutputChannelOutputFunctionPulseImpl() = default;

void OrvixOutputChannelOutputFunctionPulseImpl::Initialize(bool flag) {
  AttachTransition(MakeChild<OrvixOutputChannelOutputFunctionPulseTransitionImpl>(flag));
}

void OrvixOutputChannelOutputFunctionPulseImpl::SetDutyCycle(double value) { Set(kDutyCycle, value); }
void OrvixOutputChannelOutputFunctionPulseImpl::SetDutyCycle(MaxMinDef value) { SetLimit(kDutyCycle, value); }
double OrvixOutputChannelOutputFunctionPulseImpl::GetDutyCycle() const { return Get<double>(kDutyCycle); }
double OrvixOutputChannelOutputFunctionPulseImpl::GetDutyCycle(MaxMinDef value) {
  return GetLimit<double>(kDutyCycle, value, [this] { SetDutyCycle(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputFunctionPulseImpl::SetPeriod(const Seconds& value) { Set(kPeriod, value); }
void OrvixOutputChannelOutputFunctionPulseImpl::SetPeriod(MaxMinDef value) { SetLimit(kPeriod, value); }
Seconds OrvixOutputChannelOutputFunctionPulseImpl::GetPeriod() { return Get<Seconds>(kPeriod); }
Seconds OrvixOutputChannelOutputFunctionPulseImpl::GetPeriod(MaxMinDef value) {
  return GetLimit<Seconds>(kPeriod, value, [this] { SetPeriod(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputFunctionPulseImpl::SetWidth(const Seconds& value) { Set(kWidth, value); }
void OrvixOutputChannelOutputFunctionPulseImpl::SetWidth(MaxMinDef value) { SetLimit(kWidth, value); }
Seconds OrvixOutputChannelOutputFunctionPulseImpl::GetWidth() { return Get<Seconds>(kWidth); }
Seconds OrvixOutputChannelOutputFunctionPulseImpl::GetWidth(MaxMinDef value) {
  return GetLimit<Seconds>(kWidth, value, [this] { SetWidth(MaxMinDef::Default); });
}

PulseHold OrvixOutputChannelOutputFunctionPulseImpl::GetHold() { return Get<PulseHold>(kHold); }
void OrvixOutputChannelOutputFunctionPulseImpl::SetHold(PulseHold value) { Set(kHold, value); }

}  // namespace Morvane::Orvix
