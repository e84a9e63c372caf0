#include "driver/features/channel/OrvixOutputChannelOutputFunctionPRBSTransitionImpl.h"

#include "driver/features/channel/OutputChannelOutputFunctionPRBSTransitionRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionPRBSTransitionRows;
using Seconds = std::chrono::duration<double>;

OrvixOutputChannelOutputFunctionPRBSTransitionImpl::~OrvixOutputChannelOutputFunctionPRBSTransitionImpl() = default;

void OrvixOutputChannelOutputFunctionPRBSTransitionImpl::SetEdgeTime(const Seconds& value) { Set(kEdgeTime, value); }
void OrvixOutputChannelOutputFunctionPRBSTransitionImpl::SetEdgeTime(MaxMinDef value) { SetLimit(kEdgeTime, value); }
Seconds OrvixOutputChannelOutputFunctionPRBSTransitionImpl::GetEdgeTime() { return Get<Seconds>(kEdgeTime); }
Seconds OrvixOutputChannelOutputFunctionPRBSTransitionImpl::GetEdgeTime(MaxMinDef value) {
  return GetLimit<Seconds>(kEdgeTime, value, [this] { SetEdgeTime(MaxMinDef::Default); });
}

}  // namespace Morvane::Orvix
