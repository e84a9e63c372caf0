#include "driver/features/services/OrvixCalibrationImpl.h"

#include "driver/features/services/CalibrationRows.h"
#include "driver/io/ScpiText.h"

namespace Morvane::Orvix {

using namespace CalibrationRows;
using OstrelLibraries::ScpiIoSupport::CheckScpiName;
using OstrelLibraries::ScpiIoSupport::kSecretMask;
using OstrelLibraries::ScpiIoSupport::QuoteScpiString;

OrvixCalibrationImpl::~OrvixCalibrationImpl() = default;

int OrvixCalibrationImpl::Calibrate() { return Query<int>(kCalibrate); }
int OrvixCalibrationImpl::GetCount() const { return Get<int>(kCount); }
bool OrvixCalibrationImpl::GetSecureStateEnabled() const { return Get<bool>(kSecureStateEnabled); }
int OrvixCalibrationImpl::GetState() const { return Get<int>(kState); }
void OrvixCalibrationImpl::SetState(int value) { Set(kState, value); }
std::string OrvixCalibrationImpl::GetMessage() { return Get<std::string>(kMessage); }
double OrvixCalibrationImpl::GetSignalValue() const { return Get<double>(kSignalValue); }
void OrvixCalibrationImpl::SetSignalValue(double value) { Set(kSignalValue, value); }

void OrvixCalibrationImpl::SetSecureState(bool mode, const std::string& code) {
  TraceCall(kNode, kSecureState.name, "mode", mode, "code", kSecretMask);
  CheckScpiName(code);
  auto io = StartCommand(kSecureState.command, false);
  AddArgument(*io, mode);
  io->AddSecretArgument(code);
  io->SendCommand();
  CheckStatus();
}

void OrvixCalibrationImpl::SetSecureCode(const std::string& value) {
  TraceCall(kNode, kSecureCode.name, "value", kSecretMask);
  CheckScpiName(value);
  auto io = StartCommand(kSecureCode.command, false);
  io->AddSecretArgument(value);
  io->SendCommand();
  CheckStatus();
}

void OrvixCalibrationImpl::SetMessage(const std::string& value) {
  TraceCall(kNode, OperationName("Set", kMessage.name), "value", value);
  const std::string quoted = QuoteScpiString(value);
  auto io = StartCommand(kMessage.command, false);
  io->AddArgument(quoted);
  io->SendCommand();
  CheckStatus();
}

}  // namespace Morvane::Orvix
