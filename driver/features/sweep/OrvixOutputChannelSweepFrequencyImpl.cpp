#include "driver/features/sweep/OrvixOutputChannelSweepFrequencyImpl.h"

#include "driver/features/sweep/OutputChannelSweepFrequencyRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelSweepFrequencyRows;

OrvixOutputChannelSweepFrequencyImpl::~OrvixOutputChannelSweepFrequencyImpl() = default;

void OrvixOutputChannelSweepFrequencyImpl::SetCenter(double value) { Set(kCenter, value); }
void OrvixOutputChannelSweepFrequencyImpl::SetCenter(MaxMinDef value) { SetLimit(kCenter, value); }
double OrvixOutputChannelSweepFrequencyImpl::GetCenter() const { return Get<double>(kCenter); }
double OrvixOutputChannelSweepFrequencyImpl::GetCenter(MaxMinDef value) {
  return GetLimit<double>(kCenter, value, [this] { SetCenter(MaxMinDef::Default); });
}
void OrvixOutputChannelSweepFrequencyImpl::SetStart(double value) { Set(kStart, value); }
void OrvixOutputChannelSweepFrequencyImpl::SetStart(MaxMinDef value) { SetLimit(kStart, value); }
double OrvixOutputChannelSweepFrequencyImpl::GetStart() const { return Get<double>(kStart); }
double OrvixOutputChannelSweepFrequencyImpl::GetStart(MaxMinDef value) {
  return GetLimit<double>(kStart, value, [this] { SetStart(MaxMinDef::Default); });
}
void OrvixOutputChannelSweepFrequencyImpl::SetStop(double value) { Set(kStop, value); }
void OrvixOutputChannelSweepFrequencyImpl::SetStop(MaxMinDef value) { SetLimit(kStop, value); }
double OrvixOutputChannelSweepFrequencyImpl::GetStop() const { return Get<double>(kStop); }
double OrvixOutputChannelSweepFrequencyImpl::GetStop(MaxMinDef value) {
  return GetLimit<double>(kStop, value, [this] { SetStop(MaxMinDef::Default); });
}
void OrvixOutputChannelSweepFrequencyImpl::SetSpan(double value) { Set(kSpan, value); }
void OrvixOutputChannelSweepFrequencyImpl::SetSpan(MaxMinDef value) { SetLimit(kSpan, value); }
double OrvixOutputChannelSweepFrequencyImpl::GetSpan() const { return Get<double>(kSpan); }
double OrvixOutputChannelSweepFrequencyImpl::GetSpan(MaxMinDef value) {
  return GetLimit<double>(kSpan, value, [this] { SetSpan(MaxMinDef::Default); });
}

}  // namespace Morvane::Orvix
