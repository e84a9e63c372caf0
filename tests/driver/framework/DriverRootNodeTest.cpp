// The driver node and its inherent children on simulated sessions, under a stand-in for the
// root node (which answers the logger, the mutex and the cached model as the root does).

#include "driver/root/OrvixImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/api/Handles.h"
#include "driver/framework/FrameworkExceptions.h"
#include "driver/io/ScpiFormattedIo.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/StandInRoot.h"

namespace Morvane::Orvix {
namespace {

namespace fs = std::filesystem;

using Morvane::Test::StandInRoot;

// Runs each test in a fresh directory, where the default trace file lands.
class DriverRootNodeTest : public ::testing::Test {
 protected:
  // Made before each test body, so relative names such as kDefaultTraceFileName land inside it.
  Morvane::Test::ScratchDirectory scratch{"orvix_driver_node"};

  // Builds the driver under a fresh StandInRoot with an empty resource name, the given reset flag
  // and the given options, then initializes it. Only then does it copy the driver's logger and the
  // session's model into the root, since both come from the initialized driver; nodes that ask
  // upward get them from there.
  std::shared_ptr<OrvixImpl> Build(const std::string& options, bool reset = false) {
    root = std::make_shared<StandInRoot>();
    auto driver = std::make_shared<OrvixImpl>(root, "", false, reset, options);
    driver->Initialize(false);
    root->logger = driver->GetLogger();
    root->model = driver->GetSessionPointer()->GetDriverSupport()->GetInstrumentModel();
    return driver;
  }

  // Reads the whole file as text. A file that cannot be opened reads as an empty string.
  static std::string TraceFile(const char* name = kDefaultTraceFileName) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Puts a recording logger in the place of the driver logger for the nodes below.
  std::shared_ptr<Morvane::Test::RecordingLogger> Record() {
    // Later node calls log through the root, so swapping the root's logger captures their lines
    // while the driver keeps its own.
    auto log = std::make_shared<Morvane::Test::RecordingLogger>();
    root->logger = log;
    return log;
  }

  // Replaced by each Build; a test that never builds leaves it null.
  std::shared_ptr<StandInRoot> root;
};

using Lines = std::vector<std::pair<Quenly::LogLevel, std::string>>;
constexpr auto Info = Quenly::LogLevel::Info;

TEST_F(DriverRootNodeTest, IdentityTracesCallAndResult) {
  auto driver = Build("Simulate=true, Model=71422B");
  auto log = Record();
  auto& identity = *driver->GetIdentityNode();
  EXPECT_EQ(identity.GetDescription(), "Orvix Velapi");
  // Each getter logs its call line, then an indented Returned line with the value.
  EXPECT_EQ(log->lines, (Lines{{Info, "IviDriverIdentity.GetDescription()"}, {Info, "  Returned: value=Orvix Velapi"}}));
  EXPECT_EQ(identity.GetInstrumentModel(), "71422B");
  EXPECT_EQ(identity.GetInstrumentManufacturer(), "Morvane Technologies");
  EXPECT_EQ(identity.GetInstrumentFirmwareRevision(), "Sim.0.0.0");
  EXPECT_EQ(identity.GetIdentifier(), "Orvix");
  EXPECT_EQ(identity.GetRevision(), "Velapi 1.0.0");
  EXPECT_EQ(identity.GetVendor(), "Morvane Technologies");
  log->lines.clear();
  // The supported list has 22 models, and its trace prints the count and the models between
  // braces. Only the head and tail of that line are compared.
  EXPECT_EQ(identity.GetSupportedInstrumentModels().size(), 22u);
  ASSERT_EQ(log->lines.size(), 2u);
  EXPECT_EQ(log->lines[1].second.substr(0, 42), "  Returned: ret=vector(22){ 71809A 71810A ");
  EXPECT_TRUE(log->lines[1].second.ends_with(" 71110A 71120A }"));
  // The identity node asks the session for the model, also through the model gate.
  log->lines.clear();
  // The gate first asks the identity node for the model, so that traced call is the first line
  // logged before the refusal.
  EXPECT_THROW(identity.CheckModelSupported({"71422B"}, "x", false), OstrelLibraries::OperationNotSupportedException);
  EXPECT_EQ(log->lines.front().second, "IviDriverIdentity.GetInstrumentModel()");
}

TEST_F(DriverRootNodeTest, OperationNode) {
  auto driver = Build("Simulate=true, Model=71422B");
  auto log = Record();
  auto& operation = *driver->GetDriverOperationNode();
  EXPECT_EQ(operation.GetIOResourceDescriptor(), "");
  // Simulation comes from the Simulate option, and GetDriverSetup returns the option string as
  // given.
  EXPECT_TRUE(operation.GetSimulate());
  EXPECT_FALSE(operation.GetQueryInstrumentStatus());
  operation.SetQueryInstrumentStatus(true);
  EXPECT_TRUE(operation.GetQueryInstrumentStatus());
  EXPECT_EQ(operation.GetDriverSetup(), "Simulate=true, Model=71422B");
  // Asking for the simulation already in force is accepted. Turning it off is refused with the
  // message below, traced as the call line with value=False and then the message, indented, at
  // Error level.
  EXPECT_NO_THROW(operation.SetSimulate(true));
  log->lines.clear();
  const std::string refusal =
      "Operation not supported: SetSimulate(false).  Use constructor option to disable simulation.";
  try {
    operation.SetSimulate(false);
    FAIL();
  } catch (const OstrelLibraries::OperationNotSupportedException& e) {
    EXPECT_EQ(e.what(), refusal);
  }
  EXPECT_EQ(log->lines, (Lines{{Info, "IviDriverOperation.SetSimulate(value=False)"},
                               {Quenly::LogLevel::Error, "  " + refusal}}));
  log->lines.clear();
  (void)operation.GetWarning();
  // The returned event is traced by its type name.
  EXPECT_EQ(log->lines.back().second, "  Returned: ret=MvEventT<IviWarningEventArgs>");
}

TEST_F(DriverRootNodeTest, UtilityResetSeedsStatusRegistersWithoutTracingThem) {
  auto driver = Build("Simulate=true, Trace=true");
  auto log = Record();
  auto& utility = *driver->GetUtilityNode();
  const auto result = utility.ErrorQuery();
  EXPECT_EQ(result.Code, 0);
  // The simulated session answers code 0 and No error.
  EXPECT_EQ(log->lines.back().second, "  Returned: ret=ErrorQueryResult{Code:0, Message:No error}");
  EXPECT_EQ(utility.SelfTest().Message, "Self test passed.");
  log->lines.clear();
  // Reset also seeds the simulated status registers, yet only its own call is logged, and the
  // level is All again afterwards.
  utility.Reset();
  EXPECT_EQ(log->lines, (Lines{{Info, "IviDriverUtility.Reset()"}}));
  EXPECT_EQ(log->GetLevel(), Quenly::LogLevel::All);
  auto io = driver->GetSessionPointer()->GetFormattedIo();
  // Querying *STB? through the formatted IO reads back 0 after the seeding.
  io->SetCommand("*STB?");
  io->SendCommand();
  io->ReadResponse();
  std::string stb;
  io->ReadString(stb);
  EXPECT_EQ(stb, "0");
}

// A logger whose tracing of a command fails, as a failing write would.
class FailingCommandLogger final : public Quenly::AbstractLogger {
 public:
  using AbstractLogger::Log;
  // Throws only for the command-trace template, so the seeding fails at its first traced command.
  // Every other message passes to the base class.
  void Log(Quenly::LogLevel level, const char* message, const std::string& argument) override {
    if (std::string(message) == "  Command: %1%") throw std::runtime_error("write failed");
    AbstractLogger::Log(level, message, argument);
  }
  // Discards each event instead of passing it on.
  void LogEvent(std::unique_ptr<Quenly::AbstractLoggingEvent>& event) override { event.reset(); }
};

// A failure inside the seeding must not leave tracing switched off.
TEST_F(DriverRootNodeTest, SeedingRestoresTheTraceLevelAfterAFailure) {
  auto logger = std::make_shared<FailingCommandLogger>();
  logger->SetLevel(Quenly::LogLevel::Debug);
  // The session is built directly with the failing logger, without a driver node above it.
  Zad::OrvixZad session("", false, false, "Simulate=true", logger);
  // The logger's error escapes, and the level set before the call, Debug, must be back in force.
  EXPECT_THROW(SeedSimulatedStatusRegisters(&session, logger), std::runtime_error);
  EXPECT_EQ(logger->GetLevel(), Quenly::LogLevel::Debug);
}

TEST_F(DriverRootNodeTest, CloseWithTraceAppendsTheKeptTrace) {
  {
    // Text already in the default trace file must survive Close.
    std::ofstream earlier(kDefaultTraceFileName);
    earlier << "earlier\n";
  }
  auto driver = Build("Simulate=true, Trace=true");
  driver->Close();
  const std::string text = TraceFile();
  // rfind with position 0 tests for a prefix: the old text, a blank line, then the column header.
  // The trace is therefore appended, not written over.
  EXPECT_EQ(text.rfind("earlier\n\n  Level     TimeStamp    DeltaTime    Message\n", 0), 0u) << text;
  // The trace holds the constructor call with its arguments and the Close marker.
  EXPECT_NE(text.find("Orvix(, false, false, Simulate=true, Trace=true)"), std::string::npos) << text;
  EXPECT_NE(text.find("--- Orvix.Close() ---"), std::string::npos);
  EXPECT_EQ(text.find("*ESE"), std::string::npos);  // the seeding is not traced
}

// The tracing switch names the file; it is made private and never opened through a link.
TEST_F(DriverRootNodeTest, CloseWritesTheFileTheTracingSwitchNames) {
  auto driver = Build("Simulate=true, Trace=true");
  ASSERT_TRUE(driver->GetSystemHandle());
  // Close writes to the name set through the system handle's tracing switch.
  driver->GetSystemHandle()->Tracing()->SetFileName("named.txt");
  driver->Close();
  EXPECT_NE(TraceFile("named.txt").find("--- Orvix.Close() ---"), std::string::npos);
  // Only the owner may read and write the file.
  EXPECT_EQ(fs::status("named.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);

  {
    std::ofstream target("target.txt");
    target << "keep\n";
  }
  // A symbolic link at the default name points at target.txt. The second driver's Close must not
  // write through it, so the target keeps its one line.
  fs::create_symlink("target.txt", kDefaultTraceFileName);
  auto second = Build("Simulate=true, Trace=true");
  second->Close();  // silent
  EXPECT_EQ(TraceFile("target.txt"), "keep\n");
}

TEST_F(DriverRootNodeTest, CloseWithoutTraceWritesNoFile) {
  auto driver = Build("Simulate=true");
  driver->Close();
  // Without Trace=true, Close creates no trace file.
  EXPECT_FALSE(fs::exists(kDefaultTraceFileName));
}

TEST_F(DriverRootNodeTest, FailedStartUpWritesTheTraceAndThrowsAPlainRuntimeError) {
  auto parent = std::make_shared<StandInRoot>();
  try {
    // Asking for the ID query with an unknown simulation model fails during construction. The
    // error is a plain runtime_error whose text starts with the failure message.
    OrvixImpl driver(parent, "", true, false, "Simulate=true, Model=ABC123, Trace=true");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Instrument ID query failed.  Simulation Model 'ABC123'", 0), 0u);
  }
  // The trace is still written, with the constructor call and the failure.
  const std::string text = TraceFile();
  EXPECT_NE(text.find("Orvix(, true, false, Simulate=true, Model=ABC123, Trace=true)"), std::string::npos);
  EXPECT_NE(text.find("Instrument ID query failed."), std::string::npos);
  // Logic errors of the options pass unchanged, without the close sequence.
  EXPECT_THROW(OrvixImpl(parent, "", false, false, "Simulate=true, TraceArraySizeMax=x"), std::invalid_argument);
}

TEST_F(DriverRootNodeTest, ChildrenHangBelowTheDriverNodeAndShareItsSession) {
  auto driver = Build("Simulate=true");
  // Every inherent child hangs directly below the driver node, and the tracing node hangs below
  // the system node.
  EXPECT_EQ(driver->GetIdentityNode()->GetParent(), driver);
  EXPECT_EQ(driver->GetUtilityNode()->GetSession(), driver->GetSessionPointer().get());
  for (DriverNode* child : {static_cast<DriverNode*>(driver->GetSystemNode().get()),
                                  static_cast<DriverNode*>(driver->GetOutputNode().get()),
                                  static_cast<DriverNode*>(driver->GetCalibrationNode().get()),
                                  static_cast<DriverNode*>(driver->GetStateStorageNode().get()),
                                  static_cast<DriverNode*>(driver->GetReferenceOscillatorNode().get())}) {
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), driver);
  }
  EXPECT_EQ(driver->GetSystemNode()->GetTracingNode()->GetParent(), driver->GetSystemNode());
  EXPECT_EQ(driver->GetSessionPointer().use_count(), 1);  // the children do not own it
  // The operation node's mutex is the root's.
  EXPECT_EQ(&driver->GetDriverOperationNode()->GetDriverMutex(), &root->mutex);
  std::vector<std::string> names{"a"};
  // Asking for OutputChannel names leaves the passed list as it was.
  driver->GetDynamicRepCapNames("OutputChannel", names);
  EXPECT_EQ(names, std::vector<std::string>{"a"});
  // Clearing the session on the driver also clears it in the children.
  driver->SetSession(nullptr, true);
  EXPECT_EQ(driver->GetIdentityNode()->GetSession(), nullptr);
}

}  // namespace
}  // namespace Morvane::Orvix
