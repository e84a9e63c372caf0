#include "driver/features/channel/OrvixOutputChannelOutputFunctionPulseTransitionImpl.h"

#include "driver/features/channel/OutputChannelOutputFunctionPulseTransitionRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionPulseTransitionRows;
using Seconds = std::chrono::duration<double>;

OrvixOutputChannelOutputFunctionPulseTransitionImpl::~OrvixOutputChannelOutputFunctionPulseTransitionImpl() = default;

void OrvixOutputChannelOutputFunctionPulseTransitionImpl::SetEdgeTime(const Seconds& value) { Set(kEdgeTime, value); }
void OrvixOutputChannelOutputFunctionPulseTransitionImpl::SetEdgeTime(MaxMinDef value) { SetLimit(kEdgeTime, value); }
Seconds OrvixOutputChannelOutputFunctionPulseTransitionImpl::GetEdgeTime() { return Get<Seconds>(kEdgeTime); }
Seconds OrvixOutputChannelOutputFunctionPulseTransitionImpl::GetEdgeTime(MaxMinDef value) {
  return GetLimit<Seconds>(kEdgeTime, value, [this] { SetEdgeTime(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputFunctionPulseTransitionImpl::SetLeadingEdgeTime(const Seconds& value) { Set(kLeadingEdgeTime, value); }
void OrvixOutputChannelOutputFunctionPulseTransitionImpl::SetLeadingEdgeTime(MaxMinDef value) { SetLimit(kLeadingEdgeTime, value); }
Seconds OrvixOutputChannelOutputFunctionPulseTransitionImpl::GetLeadingEdgeTime() { return Get<Seconds>(kLeadingEdgeTime); }
Seconds OrvixOutputChannelOutputFunctionPulseTransitionImpl::GetLeadingEdgeTime(MaxMinDef value) {
  return GetLimit<Seconds>(kLeadingEdgeTime, value, [this] { SetLeadingEdgeTime(MaxMinDef::Default); });
}

void OrvixOutputChannelOutputFunctionPulseTransitionImpl::SetTrailingEdgeTime(const Seconds& value) { Set(kTrailingEdgeTime, value); }
void OrvixOutputChannelOutputFunctionPulseTransitionImpl::SetTrailingEdgeTime(MaxMinDef value) { SetLimit(kTrailingEdgeTime, value); }
Seconds OrvixOutputChannelOutputFunctionPulseTransitionImpl::GetTrailingEdgeTime() { return Get<Seconds>(kTrailingEdgeTime); }
Seconds OrvixOutputChannelOutputFunctionPulseTransitionImpl::GetTrailingEdgeTime(MaxMinDef value) {
  return GetLimit<Seconds>(kTrailingEdgeTime, value, [this] { SetTrailingEdgeTime(MaxMinDef::Default); });
}

}  // namespace Morvane::Orvix
