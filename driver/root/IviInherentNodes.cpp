/*
 * Implements the identity, operation and utility nodes over the session's driver support, tracing
 * each call at Info and, when it returns something, a "Returned:" line after it. Identity getters
 * either forward to the driver support or return fixed strings; operation getters read the
 * session's settings and options; utility calls forward the error query, self test and reset with
 * the session's timeouts. After a reset, and wherever else SeedSimulatedStatusRegisters is called,
 * a simulated session gets zero written to five status headers through the formatted I/O while
 * TracingPause holds logging off.
 */
#include "driver/root/IviInherentNodes.h"

#include "driver/api/TraceText.h"
#include "driver/framework/FrameworkExceptions.h"

namespace Morvane::Orvix {

using Quenly::LogLevel;

namespace {

// Each trace helper logs nothing when the node has no logger, so a node without one runs the same
// calls untraced.
void TraceCall(DriverNode& node, const char* callLine) {
  if (auto logger = node.GetLogger()) logger->Log(LogLevel::Info, callLine);
}

void TraceCall(DriverNode& node, const char* callLine, const std::string& argument) {
  if (auto logger = node.GetLogger()) logger->Log(LogLevel::Info, callLine, argument);
}

void TraceReturned(DriverNode& node, const std::string& text) {
  // The two leading spaces set the returned line under its call line; %1% takes the whole text,
  // such as "value=Orvix".
  if (auto logger = node.GetLogger()) logger->Log(LogLevel::Info, "  Returned: %1%", text);
}

// A named value: "value=<text>".
template <class T>
T Returned(DriverNode& node, T value) {
  // The value is traced before it is handed back, so the returned line appears whatever the caller
  // does with it.
  TraceReturned(node, FormatLogArgument("value", value));
  return value;
}

// ("ret", {"a", "b"}) => "ret=vector(2){ a b }", at most kTraceArrayLimit elements shown.
std::string StringVectorText(const char* name, const std::vector<std::string>& values) {
  std::string out = std::string(name) + "=vector(" + std::to_string(values.size()) + "){";
  // With three values and a limit of two this gives "ret=vector(3){ a b ... }": the count always
  // shows the full size, only the listing is cut.
  for (std::size_t i = 0; i < values.size() && i < kTraceArrayLimit; ++i) out += ' ' + values[i];
  if (values.size() > kTraceArrayLimit) out += " ...";
  return out + " }";
}

// The returned-line text of a code and message record.
template <class Result>
std::string ResultText(const char* kind, const Result& result) {
  // For code 0 and message "No error" this gives "ret=ErrorQueryResult{Code:0, Message:No error}";
  // the message goes in as it stands.
  return std::string("ret=") + kind + "{Code:" + std::to_string(result.Code) + ", Message:" + result.Message + "}";
}

// One text serves both as the exception message and, indented by two spaces, as the Error log
// line.
constexpr const char* kSimulateOffMessage =
    "Operation not supported: SetSimulate(false).  Use constructor option to disable simulation.";

}  // namespace

std::string IviDriverIdentityImpl::GetInstrumentModel() {
  TraceCall(*this, "IviDriverIdentity.GetInstrumentModel()");
  return Returned(*this, session->GetDriverSupport()->GetInstrumentModel());
}

std::vector<std::string> IviDriverIdentityImpl::GetSupportedInstrumentModels() {
  TraceCall(*this, "IviDriverIdentity.GetSupportedInstrumentModels()");
  // The list is copied out of the settings, so the trace and the caller see the same snapshot.
  auto models = session->GetDriverSupport()->GetSettings().supportedModels;
  TraceReturned(*this, StringVectorText("ret", models));
  return models;
}

std::string IviDriverIdentityImpl::GetInstrumentManufacturer() {
  TraceCall(*this, "IviDriverIdentity.GetInstrumentManufacturer()");
  return Returned(*this, session->GetDriverSupport()->GetInstrumentManufacturer());
}

std::string IviDriverIdentityImpl::GetInstrumentFirmwareRevision() {
  TraceCall(*this, "IviDriverIdentity.GetInstrumentFirmwareRevision()");
  return Returned(*this, session->GetDriverSupport()->GetInstrumentFirmwareRevision());
}

std::string IviDriverIdentityImpl::GetIdentifier() {
  TraceCall(*this, "IviDriverIdentity.GetIdentifier()");
  // These four answer from constants in this file, never from the session or the instrument.
  return Returned(*this, std::string("Orvix"));
}

std::string IviDriverIdentityImpl::GetDescription() {
  TraceCall(*this, "IviDriverIdentity.GetDescription()");
  return Returned(*this, std::string("Orvix Velapi"));
}

std::string IviDriverIdentityImpl::GetRevision() {
  TraceCall(*this, "IviDriverIdentity.GetRevision()");
  return Returned(*this, std::string("Velapi 1.0.0"));
}

std::string IviDriverIdentityImpl::GetVendor() {
  TraceCall(*this, "IviDriverIdentity.GetVendor()");
  return Returned(*this, std::string("Morvane Technologies"));
}

IviDriverOperationImpl::~IviDriverOperationImpl() = default;

std::string IviDriverOperationImpl::GetIOResourceDescriptor() {
  TraceCall(*this, "IviDriverOperation.GetIOResourceDescriptor()");
  return Returned(*this, session->GetDriverSupport()->GetIoSupport()->GetResourceInfo().resourceName);
}

// Const getters trace through the same logger: tracing changes nothing in the node.
bool IviDriverOperationImpl::GetQueryInstrumentStatus() const {
  // The trace helpers take a non-const node, hence the cast; only the logger is used through it.
  auto& self = const_cast<IviDriverOperationImpl&>(*this);
  TraceCall(self, "IviDriverOperation.GetQueryInstrumentStatus()");
  return Returned(self, session->GetDriverSupport()->GetQueryInstrumentStatus());
}

void IviDriverOperationImpl::SetQueryInstrumentStatus(bool value) {
  TraceCall(*this, "IviDriverOperation.SetQueryInstrumentStatus(%1%)", FormatLogArgument("value", value));
  session->GetDriverSupport()->SetQueryInstrumentStatus(value);
}

bool IviDriverOperationImpl::GetSimulate() const {
  auto& self = const_cast<IviDriverOperationImpl&>(*this);
  TraceCall(self, "IviDriverOperation.GetSimulate()");
  return Returned(self, session->GetDriverSupport()->GetSettings().simulate);
}

// Simulation is chosen only by the constructor option: switching it off is refused, every other
// call changes nothing.
void IviDriverOperationImpl::SetSimulate(bool value) {
  TraceCall(*this, "IviDriverOperation.SetSimulate(%1%)", FormatLogArgument("value", value));
  if (session->GetDriverSupport()->GetSettings().simulate && !value) {
    // The refusal is logged before the throw, so it stays in the trace even when the caller
    // catches the exception.
    if (auto logger = GetLogger()) logger->Log(LogLevel::Error, (std::string("  ") + kSimulateOffMessage).c_str());
    throw OstrelLibraries::OperationNotSupportedException(kSimulateOffMessage);
  }
}

std::string IviDriverOperationImpl::GetDriverSetup() {
  TraceCall(*this, "IviDriverOperation.GetDriverSetup()");
  return Returned(*this, session->GetOptions());
}

// The driver never raises it; it exists for subscribers of the public API.
OstrelLibraries::MvEventT<OstrelLibraries::IviWarningEventArgs>& IviDriverOperationImpl::GetWarning() {
  TraceCall(*this, "IviDriverOperation.GetWarning()");
  TraceReturned(*this, "ret=MvEventT<IviWarningEventArgs>");
  return warning;
}

OstrelLibraries::IviErrorQueryResult IviDriverUtilityImpl::ErrorQuery() {
  TraceCall(*this, "IviDriverUtility.ErrorQuery()");
  auto result = session->GetDriverSupport()->QueryError();
  TraceReturned(*this, ResultText("ErrorQueryResult", result));
  return result;
}

OstrelLibraries::IviSelfTestResult IviDriverUtilityImpl::SelfTest() {
  TraceCall(*this, "IviDriverUtility.SelfTest()");
  // The self test gets the session's self-test timeout, the reset path its reset timeout; both
  // come from the session, not from the caller.
  auto result = session->GetDriverSupport()->QuerySelfTest(session->GetSelfTestTimeout());
  TraceReturned(*this, ResultText("SelfTestResult", result));
  return result;
}

void IviDriverUtilityImpl::ResetAndSeed(const char* callLine) {
  TraceCall(*this, callLine);
  session->GetDriverSupport()->ResetInstrument(session->GetResetTimeout());
  // Seeding must follow the reset so the zeros are written after it; in a session that is not
  // simulated the call returns at once.
  SeedSimulatedStatusRegisters(session, GetLogger());
}

// The three reset the instrument and then seed the simulated status registers; they differ only
// in their trace line.
void IviDriverUtilityImpl::Disable() { ResetAndSeed("IviDriverUtility.Disable()"); }
void IviDriverUtilityImpl::ResetWithDefaults() { ResetAndSeed("IviDriverUtility.ResetWithDefaults()"); }
void IviDriverUtilityImpl::Reset() { ResetAndSeed("IviDriverUtility.Reset()"); }

namespace {

// Switches tracing off for its lifetime and restores the level on every way out.
class TracingPause {
 public:
  explicit TracingPause(const std::shared_ptr<Quenly::ILogger>& logger)
      : logger(logger), level(logger ? logger->GetLevel() : LogLevel::Off) {
    // Only a level that was on is switched off, so the destructor restores exactly when something
    // was changed.
    if (logger && level != LogLevel::Off) logger->SetLevel(LogLevel::Off);
  }
  ~TracingPause() {
    // Runs on an exception from SendCommand too, so a failed seed never leaves tracing off.
    if (logger && level != LogLevel::Off) logger->SetLevel(level);
  }
  // Copies are refused so that one saved level is restored only once.
  TracingPause(const TracingPause&) = delete;
  TracingPause& operator=(const TracingPause&) = delete;

 private:
  std::shared_ptr<Quenly::ILogger> logger;
  LogLevel level;
};

}  // namespace

void SeedSimulatedStatusRegisters(OrvixZad* session, const std::shared_ptr<Quenly::ILogger>& logger) {
  // A real instrument's registers are never written here.
  if (!session->GetDriverSupport()->GetSettings().simulate) return;
  // The pause starts before any I/O call so none of the seeding commands reaches the trace.
  TracingPause pause(logger);
  auto io = session->GetFormattedIo();
  for (const char* header : {"*ESE", "*ESR", "*SRE", "*STB", "*OPC"}) {
    // The headers are sent in the order listed, each as one command with the single integer
    // argument 0; if a send throws, the headers after it stay unseeded.
    io->SetCommand(header);
    io->AddArgument(0LL);
    io->SendCommand();
  }
}

}  // namespace Morvane::Orvix
