#include "driver/features/services/OrvixStateStorageImpl.h"

#include "driver/features/services/StateStorageRows.h"
#include "driver/io/ScpiText.h"

namespace Morvane::Orvix {

using namespace StateStorageRows;
using OstrelLibraries::ScpiIoSupport::CheckScpiName;

OrvixStateStorageImpl::~OrvixStateStorageImpl() = default;

void OrvixStateStorageImpl::Delete(int state) { Act(kDelete, state); }
void OrvixStateStorageImpl::Recall(int state) { Act(kRecall, state); }
void OrvixStateStorageImpl::Save(int state) { Act(kSave, state); }
std::string OrvixStateStorageImpl::GetCatalog() { return Query<std::string>(kCatalog); }
bool OrvixStateStorageImpl::GetAutoRecallEnabled() const { return Get<bool>(kAutoRecallEnabled); }
void OrvixStateStorageImpl::SetAutoRecallEnabled(bool value) { Set(kAutoRecallEnabled, value); }
int OrvixStateStorageImpl::GetNumberOfStates() const { return Get<int>(kNumberOfStates); }

bool OrvixStateStorageImpl::IsValidState(int state) {
  return QueryLocation<bool>(kIsValidState, kIsValidState.name, state);
}

std::string OrvixStateStorageImpl::GetStateName(int state) {
  return QueryLocation<std::string>(kStateName, OperationName("Get", kStateName.name), state);
}

template <class R>
R OrvixStateStorageImpl::QueryLocation(const OperationRow& row, const OperationName& operation, int state) {
  TraceCall(kNode, operation, row.valueName, state);
  auto io = StartCommand(row.command, true);
  AddArgument(*io, state);
  io->SendCommand();
  R result = Read<R>(*io);
  CheckStatus();
  return Returned("ret", std::move(result));
}

void OrvixStateStorageImpl::SetStateName(const std::string& name, int state) {
  TraceCall(kNode, OperationName("Set", kStateName.name), "name", name, "state", state);
  CheckScpiName(name);
  auto io = StartCommand(kStateName.command, false);
  AddArgument(*io, state);
  io->AddArgument(name);
  io->SendCommand();
  CheckStatus();
}

}  // namespace Morvane::Orvix
