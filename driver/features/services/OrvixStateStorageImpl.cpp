/*
 * Binds the plain location operations to their StateStorageRows rows. IsValidState and
 * GetStateName share QueryLocation, which sends the location number as the only argument and reads
 * one typed reply. SetStateName sends the number and then the checked name.
 */
#include "driver/features/services/ServiceNodes.h"

#include "driver/features/services/StateStorageRows.h"
#include "driver/io/ScpiText.h"

// The instrument's stored states: numbered locations that hold a whole set-up.

namespace Morvane::Orvix {

using namespace StateStorageRows;
using OstrelLibraries::ScpiIoSupport::CheckScpiName;

ORVIX_BIND(OrvixStateStorage, Delete, kDelete)
ORVIX_BIND(OrvixStateStorage, Recall, kRecall)
ORVIX_BIND(OrvixStateStorage, Save, kSave)
ORVIX_BIND(OrvixStateStorage, GetCatalog, kCatalog)
ORVIX_BIND(OrvixStateStorage, AutoRecallEnabled, kAutoRecallEnabled)
ORVIX_BIND(OrvixStateStorage, NumberOfStates, kNumberOfStates)

bool OrvixStateStorageImpl::IsValidState(int state) {
  // Traced under the row's bare name, unlike GetStateName, which adds "Get".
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
  // The reply is read before CheckStatus, and the result is traced as "ret" only after both have
  // succeeded.
  R result = Read<R>(*io);
  CheckStatus();
  return Returned("ret", std::move(result));
}

// The name goes out unquoted after CheckScpiName: "MEM:STAT:NAME 2,MySetup".
void OrvixStateStorageImpl::SetStateName(const std::string& name, int state) {
  TraceCall(kNode, OperationName("Set", kStateName.name), "name", name, "state", state);
  // Runs before the command is started, so a name that CheckScpiName rejects by throwing sends
  // nothing.
  CheckScpiName(name);
  auto io = StartCommand(kStateName.command, false);
  AddArgument(*io, state);
  io->AddArgument(name);
  io->SendCommand();
  CheckStatus();
}

}  // namespace Morvane::Orvix
