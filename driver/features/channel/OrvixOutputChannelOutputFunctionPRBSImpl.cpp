#include "driver/features/channel/OrvixOutputChannelOutputFunctionPRBSImpl.h"

#include "driver/features/channel/OrvixOutputChannelOutputFunctionPRBSTransitionImpl.h"
#include "driver/features/channel/OutputChannelOutputFunctionPRBSRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionPRBSRows;

OrvixOutputChannelOutputFunctionPRBSImpl::~OrvixOutputChannelOutputFunctionPRBSImpl() = default;

void OrvixOutputChannelOutputFunctionPRBSImpl::Initialize(bool flag) {
  AttachTransition(MakeChild<OrvixOutputChannelOutputFunctionPRBSTransitionImpl>(flag));
}

void OrvixOutputChannelOutputFunctionPRBSImpl::SetBitRate(int value) { Set(kBitRate, value); }
void OrvixOutputChannelOutputFunctionPRBSImpl::SetBitRate(MaxMinDef value) { SetLimit(kBitRate, value); }
int OrvixOutputChannelOutputFunctionPRBSImpl::GetBitRate() const { return Get<int>(kBitRate); }
int OrvixOutputChannelOutputFunctionPRBSImpl::GetBitRate(MaxMinDef value) {
  return GetLimit<int>(kBitRate, value, [this] { SetBitRate(MaxMinDef::Default); });
}

PRBSSequenceType OrvixOutputChannelOutputFunctionPRBSImpl::GetDataFormat() {
  return Get<PRBSSequenceType>(kDataFormat);
}
void OrvixOutputChannelOutputFunctionPRBSImpl::SetDataFormat(PRBSSequenceType value) { Set(kDataFormat, value); }

}  // namespace Morvane::Orvix
