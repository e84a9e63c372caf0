#include "driver/root/OrvixImpl.h"

#include <sstream>
#include <stdexcept>

#include "driver/features/channel/ChannelNodes.h"
#include "driver/features/services/ServiceNodes.h"
#include "driver/framework/DriverOptions.h"
#include "logging/Layout.h"
#include "logging/LogManager.h"
#include "logging/detail/PrivateFile.h"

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

// Members go in reverse declaration order: the children, then the logger, then the session.
OrvixImplSuper::~OrvixImplSuper() = default;

template <class Node, class Handle, class NodeBase>
void OrvixImplSuper::CreateChild(bool initialize, std::shared_ptr<NodeBase>& node, std::shared_ptr<Handle>& handle) {
  // The children see the session without owning it: only this node does.
  const std::shared_ptr<OrvixZad> unowned(session.get(), [](OrvixZad*) {});
  auto created = std::make_shared<Node>(shared_from_this(), unowned);
  created->Initialize(initialize);
  node = created;
  handle = std::make_shared<Handle>();
  handle->Bind(node);
}

void OrvixImplSuper::SetSession(const std::shared_ptr<OrvixZad>& newSession, bool propagate) {
  session = newSession;
  if (!propagate) return;
  const std::shared_ptr<OrvixZad> unowned(newSession.get(), [](OrvixZad*) {});
#define ORVIX_ROOT_CHILD(Accessor, Class) \
  if (m##Accessor##Node) m##Accessor##Node->SetSessionTree(unowned);
#include "driver/api/members.def"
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

// Creation order, one line per child as its area provides the node: identity, operation,
// utility, system, status, channel, output channel collection, calibration, display, memory,
// stored states and reference oscillator.
void OrvixImpl::Initialize(bool initialize) {
  CreateChild<IviDriverIdentityImpl>(initialize, mIdentityNode, mIdentityHandle);
  CreateChild<IviDriverOperationImpl>(initialize, mDriverOperationNode, mDriverOperationHandle);
  CreateChild<IviDriverUtilityImpl>(initialize, mUtilityNode, mUtilityHandle);
  CreateChild<OrvixSystemImpl>(initialize, mSystemNode, mSystemHandle);
  CreateChild<OrvixStatusImpl>(initialize, mStatusNode, mStatusHandle);
  CreateChild<OrvixChannelImpl>(initialize, mOutputNode, mOutputHandle);
  CreateChild<OrvixOutputChannelCollectionImpl>(initialize, mOutputChannelsNode, mOutputChannelsHandle);
  CreateChild<OrvixCalibrationImpl>(initialize, mCalibrationNode, mCalibrationHandle);
  CreateChild<OrvixDisplayImpl>(initialize, mDisplayNode, mDisplayHandle);
  CreateChild<OrvixMemoryImpl>(initialize, mMemoryNode, mMemoryHandle);
  CreateChild<OrvixStateStorageImpl>(initialize, mStateStorageNode, mStateStorageHandle);
  CreateChild<OrvixReferenceOscillatorImpl>(initialize, mReferenceOscillatorNode, mReferenceOscillatorHandle);
}

// The tracing switch of the system area names the file, read through the public handles (which
// take the recursive driver mutex again); without a system node the default file is used.
std::string OrvixImpl::TraceFileName() {
  if (mSystemHandle) {
    if (const auto& tracing = mSystemHandle->Tracing()) return tracing->GetFileName();
  }
  return kDefaultTraceFileName;
}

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
    // A file that cannot be opened or written leaves no trace and raises nothing. Opened as the
    // tracing switch opens it: 0600 when created, never through a symbolic link.
    Quenly::detail::PrivateOutputFile file;
    if (file.Open(fileName, true)) {
      file.Stream() << '\n' << Quenly::RegLayout::kTraceHeader << '\n';
      driverLogger->FlushTo(file.Stream());
      file.Close();
    }
  }
  driverLogger->Close();
}

void OrvixImpl::GetDynamicRepCapNames(const std::string&, std::vector<std::string>&) {}

}  // namespace Morvane::Orvix
