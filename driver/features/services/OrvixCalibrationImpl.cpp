#include "driver/features/services/ServiceNodes.h"

#include "driver/features/services/CalibrationRows.h"
#include "driver/io/ScpiText.h"

// Calibration: run a step, the count, securing with the caller's code, the setup step, the
// message and the signal value. The security code is never traced: call and command lines show
// "****" in its place.

namespace Morvane::Orvix {

using namespace CalibrationRows;
using OstrelLibraries::ScpiIoSupport::CheckScpiName;
using OstrelLibraries::ScpiIoSupport::kSecretMask;
using OstrelLibraries::ScpiIoSupport::QuoteScpiString;

ORVIX_BIND(OrvixCalibration, Calibrate, kCalibrate)
ORVIX_BIND(OrvixCalibration, Count, kCount)
ORVIX_BIND(OrvixCalibration, SecureStateEnabled, kSecureStateEnabled)
ORVIX_BIND(OrvixCalibration, State, kState)
std::string OrvixCalibrationImpl::GetMessage() { return Get<std::string>(kMessage); }
ORVIX_BIND(OrvixCalibration, SignalValue, kSignalValue)

// "CAL:SEC:STAT 1|0,<code>", the code unquoted after CheckScpiName.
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

// The message as one quoted SCPI string.
void OrvixCalibrationImpl::SetMessage(const std::string& value) {
  TraceCall(kNode, OperationName("Set", kMessage.name), "value", value);
  const std::string quoted = QuoteScpiString(value);
  auto io = StartCommand(kMessage.command, false);
  io->AddArgument(quoted);
  io->SendCommand();
  CheckStatus();
}

}  // namespace Morvane::Orvix
