#include "driver/features/services/OrvixStatusRegisterImpls.h"

#include "driver/features/services/StatusRows.h"

namespace Morvane::Orvix {

using namespace StatusRows;

// ---- Standard event register ----

OrvixStatusStandardEventImpl::~OrvixStatusStandardEventImpl() = default;

// With the status check on, the check sends "*ESR?" once more; the result is this query's own.
StatusStandardEventFlags OrvixStatusStandardEventImpl::ReadEventRegister() {
  return Query<StatusStandardEventFlags>(kStandardEventRegister);
}
StatusStandardEventFlags OrvixStatusStandardEventImpl::GetEnableRegister() {
  return Get<StatusStandardEventFlags>(kStandardEventEnable);
}
void OrvixStatusStandardEventImpl::SetEnableRegister(StatusStandardEventFlags value) {
  Set(kStandardEventEnable, value);
}

// ---- Classic registers ----

OrvixStatusClassicImpl::~OrvixStatusClassicImpl() = default;

void OrvixStatusClassicImpl::Initialize(bool flag) {
  AttachOperation(MakeChild<OrvixStatusClassicOperationImpl>(flag));
  AttachQuestionable(MakeChild<OrvixStatusClassicQuestionableImpl>(flag));
}

OrvixStatusClassicOperationImpl::~OrvixStatusClassicOperationImpl() = default;

StatusOperationFlags OrvixStatusClassicOperationImpl::ReadConditionRegister() {
  return Query<StatusOperationFlags>(kClassicOperation.condition);
}
StatusOperationFlags OrvixStatusClassicOperationImpl::ReadEventRegister() {
  return Query<StatusOperationFlags>(kClassicOperation.event);
}
StatusOperationFlags OrvixStatusClassicOperationImpl::GetEnableRegister() {
  return Get<StatusOperationFlags>(kClassicOperation.enable);
}
void OrvixStatusClassicOperationImpl::SetEnableRegister(StatusOperationFlags value) {
  Set(kClassicOperation.enable, value);
}

OrvixStatusClassicQuestionableImpl::~OrvixStatusClassicQuestionableImpl() = default;

StatusQuestionableFlags OrvixStatusClassicQuestionableImpl::ReadConditionRegister() {
  return Query<StatusQuestionableFlags>(kClassicQuestionable.condition);
}
StatusQuestionableFlags OrvixStatusClassicQuestionableImpl::ReadEventRegister() {
  return Query<StatusQuestionableFlags>(kClassicQuestionable.event);
}
StatusQuestionableFlags OrvixStatusClassicQuestionableImpl::GetEnableRegister() {
  return Get<StatusQuestionableFlags>(kClassicQuestionable.enable);
}
void OrvixStatusClassicQuestionableImpl::SetEnableRegister(StatusQuestionableFlags value) {
  Set(kClassicQuestionable.enable, value);
}

// ---- STU registers ----

OrvixStatusOperationImpl::~OrvixStatusOperationImpl() = default;

STUStatusOperationFlags OrvixStatusOperationImpl::ReadConditionRegister() {
  return Query<STUStatusOperationFlags>(kOperation.condition);
}
STUStatusOperationFlags OrvixStatusOperationImpl::ReadEventRegister() {
  return Query<STUStatusOperationFlags>(kOperation.event);
}
STUStatusOperationFlags OrvixStatusOperationImpl::GetEnableRegister() {
  return Get<STUStatusOperationFlags>(kOperation.enable);
}
void OrvixStatusOperationImpl::SetEnableRegister(STUStatusOperationFlags value) { Set(kOperation.enable, value); }

OrvixStatusQuestionableImpl::~OrvixStatusQuestionableImpl() = default;

STUStatusQuestionableFlags OrvixStatusQuestionableImpl::ReadConditionRegister() {
  return Query<STUStatusQuestionableFlags>(kQuestionable.condition);
}
STUStatusQuestionableFlags OrvixStatusQuestionableImpl::ReadEventRegister() {
  return Query<STUStatusQuestionableFlags>(kQuestionable.event);
}
STUStatusQuestionableFlags OrvixStatusQuestionableImpl::GetEnableRegister() {
  return Get<STUStatusQuestionableFlags>(kQuestionable.enable);
}
void OrvixStatusQuestionableImpl::SetEnableRegister(STUStatusQuestionableFlags value) {
  Set(kQuestionable.enable, value);
}

}  // namespace Morvane::Orvix
