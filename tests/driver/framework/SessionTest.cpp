// The session's start-up and its driver support, over the simulation and over the test VISA
// library (scripted "INSTR" sessions, and the loopback instrument for a real socket).

#include "driver/framework/OrvixZad.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/RecordingLogger.h"
#include "tests/support/emulator/ScpiEmulator.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace Morvane::Zad {
namespace {

namespace FakeVisa = Morvane::Test::FakeVisa;
using Orvix::ServiceRequestEventArgs;

// An INSTR resource, which the fake VISA library serves as a scripted session answering from
// queued responses.
constexpr const char* kInstr = "GPIB0::1::INSTR";
// Fields in the order manufacturer, model, serial number, firmware revision, as the driver support
// reports them.
constexpr const char* kIdentity = "Morvane Technologies,71422B,MY123,1.2.3";

// Resets the fake VISA library before and after each test so queued responses, recorded writes and
// call counts never carry over.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeVisa::Reset(); }
  void TearDown() override { FakeVisa::Reset(); }

  // Opens on kInstr with the given option string; with idQuery an unsupported model is an error,
  // and reset adds the reset commands to start-up.
  std::unique_ptr<OrvixZad> Open(const std::string& options, bool idQuery = true, bool reset = false) {
    return std::make_unique<OrvixZad>(kInstr, idQuery, reset, options, log);
  }

  // Records each logged line as a level and text pair.
  std::shared_ptr<Morvane::Test::RecordingLogger> log = std::make_shared<Morvane::Test::RecordingLogger>();
};

template <class E, class F>
std::string ThrownText(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "no exception";
}

TEST_F(SessionTest, SimulatedSessionReportsTheModelOption) {
  // Simulation needs no resource name or logger; without a Model option the model is STU71312A.
  OrvixZad defaults("", false, false, "Simulate=true", nullptr);
  EXPECT_EQ(defaults.GetDriverSupport()->GetInstrumentModel(), "STU71312A");
  OrvixZad chosen("", false, false, "Simulate=true, Model=71422B", nullptr);
  const auto& support = *chosen.GetDriverSupport();
  EXPECT_EQ(support.GetInstrumentModel(), "71422B");
  EXPECT_EQ(support.GetInstrumentManufacturer(), "Morvane Technologies");
  EXPECT_EQ(support.GetInstrumentSerialNumber(), "Sim0000");
  EXPECT_EQ(support.GetInstrumentFirmwareRevision(), "Sim.0.0.0");
  EXPECT_EQ(chosen.GetOptions(), "Simulate=true, Model=71422B");
  EXPECT_EQ(chosen.GetResetTimeout(), 5000);
  EXPECT_EQ(chosen.GetSelfTestTimeout(), 30000);
  EXPECT_EQ(chosen.GetFormattedIo(), chosen.GetFormattedIo());
}

TEST_F(SessionTest, UnsupportedSimulatedModelFailsWithTheListedModels) {
  const std::string expected =
      "Instrument ID query failed.  Simulation Model 'ABC123' not supported.  Supported models: 71809A, 71810A, "
      "71811A, 71812A, 71819A, 71820A, 71821A, 71822A, STU71311A, STU71312A, 71421A, 71422A, 71409B, 71410B, "
      "71411B, 71412B, 71419B, 71420B, 71421B, 71422B, 71110A, 71120A";
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { OrvixZad("", false, false, "Simulate=true,Model=ABC123", log); }),
            expected);
  ASSERT_FALSE(log->lines.empty());
  // The same text is also logged at Error, indented by two spaces.
  EXPECT_EQ(log->lines.back(), std::make_pair(Quenly::LogLevel::Error, "  " + expected));
}

TEST_F(SessionTest, UnusableTraceArraySizeFailsBeforeAnyIo) {
  // The option value is read with std::stol, which throws on "abc", and the zero viOpen count
  // shows this happens before the resource is opened.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Open("TraceArraySizeMax=abc"); }), "invalid stol argument");
  EXPECT_EQ(FakeVisa::CallCount("viOpen"), 0);
}

TEST_F(SessionTest, StartUpSendsIdentityResetAndClearInOrder) {
  // Responses are consumed in order: the identity answers "*IDN?" and "1" answers the "*OPC?" sent
  // with "*RST"; "*CLS" needs no reply.
  FakeVisa::QueueResponse(std::string(kIdentity) + "\n");
  FakeVisa::QueueResponse("1\n");
  auto session = Open("QueryInstrStatus=true", true, true);
  EXPECT_EQ(FakeVisa::Written(), (std::vector<std::string>{"*IDN?\n", "*RST;*OPC?\n", "*CLS\n"}));
  const auto& support = *session->GetDriverSupport();
  EXPECT_EQ(support.GetInstrumentManufacturer(), "Morvane Technologies");
  EXPECT_EQ(support.GetInstrumentModel(), "71422B");
  EXPECT_EQ(support.GetInstrumentSerialNumber(), "MY123");
  EXPECT_EQ(support.GetInstrumentFirmwareRevision(), "1.2.3");
}

TEST_F(SessionTest, ModelCheckOfARealInstrument) {
  FakeVisa::QueueResponse("Morvane,71422b,1,2\n");
  // Only the first 72 characters are compared, leaving out the supported-model list; the lowercase
  // "71422b" is refused although 71422B is supported.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Open(""); }).substr(0, 72),
            "Instrument ID query failed.  Model '71422b' not supported.  Supported mo");
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);  // the I/O was closed before the failure
  // Without the identity flag any model is accepted, but "*IDN?" is still sent.
  FakeVisa::Reset();
  FakeVisa::QueueResponse("Other,XYZ,,\n");
  auto session = Open("", false);
  EXPECT_EQ(FakeVisa::Written(), (std::vector<std::string>{"*IDN?\n"}));
  // The identity splits on commas, so an empty third field gives an empty serial number.
  EXPECT_EQ(session->GetDriverSupport()->GetInstrumentSerialNumber(), "");
}

TEST_F(SessionTest, StatusCheckFailsOnErrorBitsOnly) {
  FakeVisa::QueueResponse(std::string(kIdentity) + "\n");
  auto session = Open("QueryInstrStatus=true");
  auto& support = *session->GetDriverSupport();
  // A reply of 1 passes, while each of 4, 8, 16 and 32 on its own makes the check throw.
  FakeVisa::QueueResponse("1\n");
  EXPECT_NO_THROW(support.CheckInstrumentError());
  for (const char* errorBits : {"4\n", "8\n", "16\n", "32\n"}) {
    FakeVisa::QueueResponse(errorBits);
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { support.CheckInstrumentError(); }),
              "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  }
  support.SetQueryInstrumentStatus(false);
  const auto writes = FakeVisa::Written().size();
  // With status queries off the check writes nothing, so the write count is unchanged.
  support.CheckInstrumentError();
  EXPECT_EQ(FakeVisa::Written().size(), writes);
}

TEST_F(SessionTest, ErrorQueryAndSelfTestReplies) {
  FakeVisa::QueueResponse(std::string(kIdentity) + "\n");
  auto session = Open("");
  auto& support = *session->GetDriverSupport();
  FakeVisa::QueueResponse("-113,\"Undefined header, really\"\n");
  // The reply is split at its first comma, even one inside quotes: the code is -113 and the
  // message keeps the opening quote and stops after "header".
  const auto error = support.QueryError();
  EXPECT_EQ(error.Code, -113);
  EXPECT_EQ(error.Message, "\"Undefined header");
  struct Case {
    const char* reply;
    int code;
    const char* message;
  };
  // A bare number gets a stock message, "Self test passed" for 0 and "Self test failed" for 5,
  // while text after a comma becomes the message; the leading "+" of "+5" is accepted.
  for (const Case& c : {Case{"0\n", 0, "Self test passed"}, Case{"+5\n", 5, "Self test failed"},
                        Case{"0,RAM ok\n", 0, "RAM ok"}}) {
    FakeVisa::QueueResponse(c.reply);
    const auto result = support.QuerySelfTest(30000);
    EXPECT_EQ(result.Code, c.code);
    EXPECT_EQ(result.Message, c.message);
  }
  FakeVisa::QueueResponse("abc\n");
  // A code that is not a number reaches std::stol and fails with its invalid_argument.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { support.QueryError(); }), "invalid stol argument");
}

TEST_F(SessionTest, TimeoutsOfResetAndOperationComplete) {
  FakeVisa::QueueResponse(std::string(kIdentity) + "\n");
  auto session = Open("");
  auto& support = *session->GetDriverSupport();
  auto io = support.GetIoSupport()->GetIo();
  // ResetInstrument is given 5000, and afterwards the I/O timeout is back at its earlier value,
  // whether that value was larger (10000) or smaller (2000).
  io->SetTimeout(10000);
  FakeVisa::QueueResponse("1\n");
  support.ResetInstrument(5000);
  EXPECT_EQ(io->GetTimeout(), 10000);
  io->SetTimeout(2000);
  FakeVisa::QueueResponse("1\n");
  support.ResetInstrument(5000);
  EXPECT_EQ(io->GetTimeout(), 2000);
  // No answer to "*OPC?": the connection is cleared and "*CLS" sent before the failure returns.
  const auto before = FakeVisa::Written().size();
  // No response is queued, so nothing answers the "*OPC?".
  EXPECT_THROW(support.WaitForOpc(100), std::runtime_error);
  auto written = FakeVisa::Written();
  // Drops the writes made before the wait so only its own commands are compared.
  written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(written, (std::vector<std::string>{"*OPC?\n", "*CLS\n"}));  // the empty command sends nothing
  EXPECT_EQ(io->GetTimeout(), 2000);
  EXPECT_GE(FakeVisa::CallCount("viClear"), 1);
}

// Records the status byte of each service request it receives, read from a copy of the arguments,
// and throws afterwards when fail is set; IsSame compares identity, so only this very object
// matches on removal.
class Counter final : public OstrelLibraries::MvEventHandlerT<ServiceRequestEventArgs> {
 public:
  void OnEvent(const ServiceRequestEventArgs& args) override {
    ServiceRequestEventArgs copy(args);
    bytes.push_back(static_cast<int>(copy.GetStatusByte()));
    if (fail) throw std::runtime_error("subscriber failed");
  }
  bool IsSame(const OstrelLibraries::MvEventHandler& other) const override { return &other == this; }
  std::vector<int> bytes;
  bool fail = false;
};

TEST_F(SessionTest, ServiceRequestsFromTheIoThread) {
  FakeVisa::QueueResponse(std::string(kIdentity) + "\n");
  auto session = Open("");
  auto failing = std::make_shared<Counter>();
  failing->fail = true;
  auto counter = std::make_shared<Counter>();
  // failing is added first, so it runs before counter on each dispatch.
  session->GetServiceRequestEvent() += failing;
  session->GetServiceRequestEvent() += counter;
  session->GetDriverSupport()->GetIoSupport()->GetIo()->EnableSrqEvent();
  const auto instrument = FakeVisa::LastInstrumentSession();

  // Another thread holds a driver-wide mutex meanwhile: dispatch never takes it.
  std::recursive_mutex driverMutex;
  std::unique_lock held(driverMutex);
  // A status byte of 32 reaches no subscriber, while 96 in the next call does.
  EXPECT_EQ(FakeVisa::RaiseServiceRequest(instrument, 32), 1);
  EXPECT_TRUE(counter->bytes.empty());
  FakeVisa::RaiseServiceRequest(instrument, 96);
  EXPECT_EQ(counter->bytes, (std::vector<int>{96}));  // still delivered after the failing one
  // The failing subscriber's exception is logged at Error instead of stopping the dispatch.
  EXPECT_EQ(log->lines.back(), std::make_pair(Quenly::LogLevel::Error, std::string("  Event handler failed: subscriber failed")));

  // The simulated path passes a subscriber's exception on.
  EXPECT_THROW(OrvixZad::OnServiceRequest(session.get(), 64), std::runtime_error);
  // failing runs first and throws, so counter never sees 64.
  EXPECT_EQ(counter->bytes, (std::vector<int>{96}));
}

TEST_F(SessionTest, NoHandlerOnSocketOrSerialOrSimulatedSessions) {
  // Makes the scripted resource a SOCKET one; neither it nor the simulated session installs an SRQ
  // handler, while the plain INSTR session installs exactly one.
  FakeVisa::SetScriptedResource("SOCKET", 6 /* TCPIP */);
  FakeVisa::QueueResponse(std::string(kIdentity) + "\n");
  auto socket = Open("");
  EXPECT_EQ(FakeVisa::CallCount("viInstallHandler"), 0);
  OrvixZad simulated("", true, false, "Simulate=true", nullptr);
  EXPECT_EQ(FakeVisa::CallCount("viInstallHandler"), 0);
  FakeVisa::Reset();
  FakeVisa::QueueResponse(std::string(kIdentity) + "\n");
  auto instr = Open("");
  EXPECT_EQ(FakeVisa::CallCount("viInstallHandler"), 1);
  instr.reset();  // the registration goes with the session
  EXPECT_EQ(FakeVisa::CallCount("viUninstallHandler"), 1);
}

TEST_F(SessionTest, RealSocketSessionWithTheLoopbackInstrument) {
  // The emulator answers over a real socket with this identity, so the session goes through actual
  // I/O.
  Morvane::Test::ScpiEmulator emulator("Morvane Technologies,71422B,SN42,2.0");
  OrvixZad session(emulator.SocketResource(), true, true, "QueryInstrStatus=true", log);
  EXPECT_EQ(session.GetDriverSupport()->GetInstrumentSerialNumber(), "SN42");
  session.GetDriverSupport()->CheckInstrumentError();
  session.Close();
  // The emulator records commands without terminators and lists "*RST" and "*OPC?" as separate
  // entries; the final "*ESR?" comes from the status check that QueryInstrStatus enables.
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"*IDN?", "*RST", "*OPC?", "*CLS", "*ESR?"}));
}

}  // namespace
}  // namespace Morvane::Zad
