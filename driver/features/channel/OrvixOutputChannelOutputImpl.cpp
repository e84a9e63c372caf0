#include "driver/features/channel/OrvixOutputChannelOutputImpl.h"

#include "driver/features/channel/OutputChannelOutputRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputRows;

OrvixOutputChannelOutputImpl::~OrvixOutputChannelOutputImpl() = default;

// Children in this order, one line each as their nodes are built:
// sync, trigger, voltage, list, couple.
void OrvixOutputChannelOutputImpl::Initialize(bool /*flag*/) {
  // sync
  // trigger
  // voltage
  // list
  // couple
}

void OrvixOutputChannelOutputImpl::SetLoadInfinity() { Act(kLoadInfinity); }

void OrvixOutputChannelOutputImpl::SetFrequency(double value) { Set(kFrequency, value); }
void OrvixOutputChannelOutputImpl::SetFrequency(MaxMinDef value) { SetLimit(kFrequency, value); }
double OrvixOutputChannelOutputImpl::GetFrequency() const { return Get<double>(kFrequency); }
double OrvixOutputChannelOutputImpl::GetFrequency(MaxMinDef value) {
  return GetLimit<double>(kFrequency, value, [this] { SetFrequency(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputImpl::SetLoad(double value) { Set(kLoad, value); }
void OrvixOutputChannelOutputImpl::SetLoad(MaxMinDef value) { SetLimit(kLoad, value); }
double OrvixOutputChannelOutputImpl::GetLoad() const { return Get<double>(kLoad); }
double OrvixOutputChannelOutputImpl::GetLoad(MaxMinDef value) {
  return GetLimit<double>(kLoad, value, [this] { SetLoad(MaxMinDef::Default); });
}

bool OrvixOutputChannelOutputImpl::GetEnabled() const { return Get<bool>(kEnabled); }
void OrvixOutputChannelOutputImpl::SetEnabled(bool value) { Set(kEnabled, value); }

OutputMode OrvixOutputChannelOutputImpl::GetMode() { return Get<OutputMode>(kMode); }
void OrvixOutputChannelOutputImpl::SetMode(OutputMode value) { Set(kMode, value); }

OutputPolarity OrvixOutputChannelOutputImpl::GetPolarity() { return Get<OutputPolarity>(kPolarity); }
void OrvixOutputChannelOutputImpl::SetPolarity(OutputPolarity value) { Set(kPolarity, value); }

FreqMode OrvixOutputChannelOutputImpl::GetFrequencyMode() { return Get<FreqMode>(kFrequencyMode); }
void OrvixOutputChannelOutputImpl::SetFrequencyMode(FreqMode value) { Set(kFrequencyMode, value); }

}  // namespace Morvane::Orvix
