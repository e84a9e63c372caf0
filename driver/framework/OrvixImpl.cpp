#include "driver/framework/OrvixImpl.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/framework/DriverOptions.h"
#include "logging/Layout.h"
#include "logging/LogManager.h"

namespace Morvane::Orvix {

using Quenly::LogLevel;
using Quenly::LogManager;

namespace {

constexpr const char* kLoggingConfiguration =
    "Layout; Name = root-appender-reglayout; Class = RegLayout\n"
    "Appender; Name = MemoryAppender; Class = MemoryAppender; Layout = root-appender-reglayout\n"
    "Appender; Name = UdpAppender; Class = UdpAppender; Layout = root-appender-reglayout; Port = 51515\n"
    "Logger; Name = MvLogger; Level = Info; Appender = ";

const char* Flag(bool value) { return value ? "true" : "false"; }

}  // namespace

std::shared_ptr<Quenly::ILogger> ConfigureLogging(const std::string& options) {
  const bool trace = OstrelLibraries::GetBoolOption(options, "Trace", false);
  const bool udp = OstrelLibraries::GetBoolOption(options, "UdpLogEnabled", false);

  Quenly::RegLayout::Register();
  auto layout = std::make_shared<Quenly::RegLayout>();
  layout->Configure(std::make_shared<std::unordered_map<std::string, std::string>>(
      std::unordered_map<std::string, std::string>{{"Name", "root-appender-reglayout"}}));
  LogManager::AddLayout("root-appender-reglayout", layout);
  std::shared_ptr<Quenly::IAppender> rootAppender;
  if (LogManager::FindAppender("root-appender", rootAppender)) rootAppender->SetLayout(layout);

  std::istringstream text(std::string(kLoggingConfiguration) + (udp ? "MemoryAppender,UdpAppender" : "MemoryAppender") +
                          "\n");
  LogManager::ParseConfiguration(text);

  auto logger = LogManager::GetLogger("MvLogger");
  logger->SetLevel(trace ? LogLevel::Debug : LogLevel::Off);
  return logger;
}

OrvixImplSuper::OrvixImplSuper(const std::shared_ptr<DriverNode>& parent) : DriverNode(parent) {}

// Children go first, in reverse declaration order, then the logger and the session.
OrvixImplSuper::~OrvixImplSuper() {
  utility.reset();
  operation.reset();
  identity.reset();
  logger.reset();
  session.reset();
}

template <class Node>
std::shared_ptr<Node> OrvixImplSuper::CreateChild(bool initialize) {
  // The children see the session without owning it: only this node does.
  const std::shared_ptr<OrvixZad> unowned(session.get(), [](OrvixZad*) {});
  auto node = std::make_shared<Node>(shared_from_this(), unowned);
  node->Initialize(initialize);
  return node;
}

void OrvixImplSuper::SetSession(const std::shared_ptr<OrvixZad>& newSession, bool propagate) {
  session = newSession;
  if (!propagate) return;
  for (auto* node : {static_cast<OstrelLibraries::WithSession<>*>(identity.get()),
                     static_cast<OstrelLibraries::WithSession<>*>(operation.get()),
                     static_cast<OstrelLibraries::WithSession<>*>(utility.get())})
    if (node != nullptr) node->SetSession(newSession);
}

OrvixImpl::OrvixImpl(const std::shared_ptr<DriverNode>& parent, const std::string& resourceName, bool idQuery,
                     bool reset, const std::string& options)
    : OrvixImplSuper(parent) {
  logger = ConfigureLogging(options);
  logger->Log(LogLevel::Info, "Orvix(%1%)",
              resourceName + ", " + Flag(idQuery) + ", " + Flag(reset) + ", " + options);
  try {
    session = std::make_shared<OrvixZad>(resourceName, idQuery, reset, options, logger);
    SeedSimulatedStatusRegisters(session.get(), logger);
  } catch (const std::runtime_error& e) {
    // The trace kept so far goes to the trace file; callers see a plain runtime_error.
    OrvixImpl::Close();
    throw std::runtime_error(e.what());
  }
}

OrvixImpl::OrvixImpl(const std::shared_ptr<DriverNode>& parent, const std::string& resourceName, bool idQuery,
                     bool reset)
    : OrvixImpl(parent, resourceName, idQuery, reset, std::string()) {}

OrvixImpl::~OrvixImpl() = default;

// Creation order: identity, operation, utility, then (as their areas provide them) system,
// status, channel, output channel collection, calibration, display, memory, stored states and
// reference oscillator.
void OrvixImpl::Initialize(bool initialize) {
  identity = CreateChild<IviDriverIdentityImpl>(initialize);
  operation = CreateChild<IviDriverOperationImpl>(initialize);
  utility = CreateChild<IviDriverUtilityImpl>(initialize);
}

// The tracing switch of the system area names the file once that area exists; until then the
// default file receives the trace.
std::string OrvixImpl::TraceFileName() { return kDefaultTraceFileName; }

void OrvixImpl::Close() {
  std::string fileName = kDefaultTraceFileName;
  if (session) {
    fileName = TraceFileName();
    session->Close();
  }
  auto driverLogger = GetLogger();
  if (!driverLogger) return;
  if (driverLogger->GetLevel() != LogLevel::Off) {
    driverLogger->Log(LogLevel::Info, "--- Orvix.Close() ---");
    // A file that cannot be opened or written leaves no trace and raises nothing.
    std::ofstream file(fileName, std::ios::out | std::ios::app);
    if (file) {
      file << '\n' << Quenly::RegLayout::kTraceHeader << '\n';
      driverLogger->FlushTo(file);
    }
  }
  driverLogger->Close();
}

void OrvixImpl::GetDynamicRepCapNames(const std::string&, std::vector<std::string>&) {}

}  // namespace Morvane::Orvix
