// The status node and its register nodes: the register rows on the scripted instrument, the model
// gates, the status check of the event registers, the non-488.2 refusals, and the simulated
// service request.

#include "driver/features/services/ServiceNodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "driver/api/Orvix.h"
#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"
#include "tests/driver/features/ServiceRequestHandlers.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using OstrelLibraries::NullPointerException;
using OstrelLibraries::OperationNotSupportedException;

// Casts a plain integer to a flag enum so a table row can pass raw bit patterns; bits that no
// enumerator names stay in the value, e.g. Flags<StatusByteFlags>(0x300) goes out as "*SRE 768".
template <class E>
E Flags(int value) {
  // An unscoped integer cast keeps every bit; no masking or range check happens here.
  return static_cast<E>(value);
}

using StatusNode = OrvixStatusImpl;

// The register nodes under a status node.
OrvixStatusStandardEventImplSuper& StandardEventOf(StatusNode& s) { return *s.GetStandardEventNode(); }
// The classic register nodes sit one level deeper, under the classic node. These free helpers let
// the table lambdas, which get only the node, reach them.
OrvixStatusClassicOperationImplSuper& ClassicOperationOf(StatusNode& s) {
  return *s.GetClassicNode()->GetOperationNode();
}
// Same path as the classic operation node, through the classic node's questionable child.
OrvixStatusClassicQuestionableImplSuper& ClassicQuestionableOf(StatusNode& s) {
  return *s.GetClassicNode()->GetQuestionableNode();
}
// The non-classic operation and questionable nodes hang directly off the status node, beside the
// classic node.
OrvixStatusOperationImplSuper& OperationOf(StatusNode& s) { return *s.GetOperationNode(); }
OrvixStatusQuestionableImplSuper& QuestionableOf(StatusNode& s) { return *s.GetQuestionableNode(); }

// The fixture drives the table in Run and the hand-written tests with one lazily made status node.
// Each accessor walks down from that node, so all of them refer to the same tree.
class StatusTest : public NodeCaseTest<StatusNode> {
 public:
  // The case index is ignored: every row uses the single status node.
  StatusNode& NodeOf(int) override { return Status(); }
  // The node is made on first use, after the test has opened or simulated its instrument. It is
  // then reused until TearDown drops it.
  OrvixStatusImpl& Status() {
    if (!status) status = Make<OrvixStatusImpl>();
    return *status;
  }
  // These accessors mirror the free helpers above but go through Status(), so they create the node
  // if needed.
  OrvixStatusStandardEventImplSuper& StandardEvent() { return *Status().GetStandardEventNode(); }
  OrvixStatusClassicOperationImplSuper& ClassicOperation() {
    return *Status().GetClassicNode()->GetOperationNode();
  }
  OrvixStatusClassicQuestionableImplSuper& ClassicQuestionable() {
    return *Status().GetClassicNode()->GetQuestionableNode();
  }
  OrvixStatusOperationImplSuper& Operation() { return *Status().GetOperationNode(); }
  OrvixStatusQuestionableImplSuper& Questionable() { return *Status().GetQuestionableNode(); }

  // The node is dropped before the base teardown. The next case or loop pass then builds a fresh
  // node on its own instrument instead of reusing one bound to the old session.
  void TearDown() override {  // NOLINT: also called between table cases
    status.reset();
    NodeTest::TearDown();
  }

  // This is empty until Status() first runs, and empty again after TearDown.
  std::shared_ptr<OrvixStatusImpl> status;
};

// Each row gives a model, the call, the commands it must send, the trace it must log, and the
// instrument's answers. Worked values: "+96" is 64|32, logged as
// StandardEventSummary|RequestServiceSummary. "+544" is 512|32, logged as "CommandError|512"
// because no flag names bit 512.
TEST_F(StatusTest, RegisterRowsOnTheInstrument) {
  // Rows use three models so that each register row runs on a model whose gate allows it. The
  // STU-only operation and questionable rows read plain numbers while "*STB?" answers carry a
  // sign; both forms are parsed.
  Run({
      {"71422B", 0, [](StatusNode& s) { s.Clear(); }, {"*CLS"}, {{Info, "Status.Clear()"}}, {}, {}, true},
      {"STU71312A", 0, [](StatusNode& s) { s.Preset(); }, {"STAT:PRES"}, {{Info, "Status.Preset()"}}, {}, {}, true},
      {"71422B", 0, [](StatusNode& s) { EXPECT_EQ(static_cast<int>(s.ReadStatusByteRegister()), 96); }, {"*STB?"},
       {{Info, "Status.ReadStatusByteRegister()"},
        {Info, "  Returned: ret=StandardEventSummary|RequestServiceSummary"}},
       {"+96"}},
      {"71422B", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(s.GetServiceRequestEnableRegister()), 40); },
       {"*SRE?"},
       {{Info, "Status.GetServiceRequestEnableRegister()"},
        {Info, "  Returned: value=QuestionableSummary|StandardEventSummary"}},
       {"40"}},
      {"71422B", 0, [](StatusNode& s) { s.SetServiceRequestEnableRegister(Flags<StatusByteFlags>(0x28)); }, {"*SRE 40"},
       {{Info, "Status.SetServiceRequestEnableRegister(value=QuestionableSummary|StandardEventSummary)"}},
       {}, {}, true},
      // Bits that no member names go out and come back unchanged.
      {"71422B", 0,
       [](StatusNode& s) { s.SetServiceRequestEnableRegister(Flags<StatusByteFlags>(0x300)); },
       {"*SRE 768"},
       {{Info, "Status.SetServiceRequestEnableRegister(value=768)"}},
       {}, {}, true},
      {"71422B", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(StandardEventOf(s).ReadEventRegister()), 544); },
       {"*ESR?"},
       {{Info, "StatusStandardEvent.ReadEventRegister()"}, {Info, "  Returned: ret=CommandError|512"}},
       {"+544"}},
      {"STU71311A", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(StandardEventOf(s).GetEnableRegister()), 1); },
       {"*ESE?"},
       {{Info, "StatusStandardEvent.GetEnableRegister()"}, {Info, "  Returned: value=OperationComplete"}},
       {"1"}},
      {"71422B", 0,
       [](StatusNode& s) { StandardEventOf(s).SetEnableRegister(Flags<StatusStandardEventFlags>(0x3C)); },
       {"*ESE 60"},
       {{Info, "StatusStandardEvent.SetEnableRegister(value=QueryError|DeviceDependentError|ExecutionError|CommandError)"}},
       {}, {}, true},
      {"71422B", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(ClassicOperationOf(s).ReadConditionRegister()), 8); },
       {"STAT:OPER:COND?"},
       {{Info, "StatusClassicOperation.ReadConditionRegister()"}, {Info, "  Returned: ret=InitiateCh1"}},
       {"8"}},
      {"71422B", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(ClassicOperationOf(s).ReadEventRegister()), 0); },
       {"STAT:OPER:EVEN?"},
       {{Info, "StatusClassicOperation.ReadEventRegister()"}, {Info, "  Returned: ret=None"}},
       {"0"}},
      {"71422B", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(ClassicOperationOf(s).GetEnableRegister()), 8448); },
       {"STAT:OPER:ENAB?"},
       {{Info, "StatusClassicOperation.GetEnableRegister()"}, {Info, "  Returned: value=ConfigEvent|GlobalError"}},
       {"8448"}},
      {"71422B", 0,
       [](StatusNode& s) { ClassicOperationOf(s).SetEnableRegister(Flags<StatusOperationFlags>(0x2100)); },
       {"STAT:OPER:ENAB 8448"},
       {{Info, "StatusClassicOperation.SetEnableRegister(value=ConfigEvent|GlobalError)"}},
       {}, {}, true},
      {"71422B", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(ClassicQuestionableOf(s).ReadConditionRegister()), 544); },
       {"STAT:QUES:COND?"},
       {{Info, "StatusClassicQuestionable.ReadConditionRegister()"},
        {Info, "  Returned: ret=UnlockedLoop|ExternalRef"}},
       {"544"}},
      {"71422B", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(ClassicQuestionableOf(s).ReadEventRegister()), 2); },
       {"STAT:QUES:EVEN?"},
       {{Info, "StatusClassicQuestionable.ReadEventRegister()"}, {Info, "  Returned: ret=VoltCh2"}},
       {"2"}},
      {"71422B", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(ClassicQuestionableOf(s).GetEnableRegister()), 256); },
       {"STAT:QUES:ENAB?"},
       {{Info, "StatusClassicQuestionable.GetEnableRegister()"}, {Info, "  Returned: value=CalibrationError"}},
       {"256"}},
      {"71422B", 0,
       [](StatusNode& s) { ClassicQuestionableOf(s).SetEnableRegister(Flags<StatusQuestionableFlags>(1)); },
       {"STAT:QUES:ENAB 1"},
       {{Info, "StatusClassicQuestionable.SetEnableRegister(value=VoltCh1)"}},
       {}, {}, true},
      {"STU71312A", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(OperationOf(s).ReadConditionRegister()), 256); },
       {"STAT:OPER:COND?"},
       {{Info, "StatusOperation.ReadConditionRegister()"}, {Info, "  Returned: ret=ConfigurationChanged"}},
       {"+256"}},
      {"STU71312A", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(OperationOf(s).ReadEventRegister()), 96); },
       {"STAT:OPER:EVEN?"},
       {{Info, "StatusOperation.ReadEventRegister()"},
        {Info, "  Returned: ret=WaitForTriggerChannel1|WaitForTriggerChannel2"}},
       {"96"}},
      {"STU71312A", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(OperationOf(s).GetEnableRegister()), 8192); },
       {"STAT:OPER:ENAB?"},
       {{Info, "StatusOperation.GetEnableRegister()"}, {Info, "  Returned: value=GlobalError"}},
       {"8192"}},
      {"STU71312A", 0,
       [](StatusNode& s) { OperationOf(s).SetEnableRegister(Flags<STUStatusOperationFlags>(3)); },
       {"STAT:OPER:ENAB 3"},
       {{Info, "StatusOperation.SetEnableRegister(value=Calibrating|SelfTest)"}},
       {}, {}, true},
      {"STU71312A", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(QuestionableOf(s).ReadConditionRegister()), 4); },
       {"STAT:QUES:COND?"},
       {{Info, "StatusQuestionable.ReadConditionRegister()"}, {Info, "  Returned: ret=InputCurrentOverloadChannel1"}},
       {"4"}},
      {"STU71312A", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(QuestionableOf(s).ReadEventRegister()), 2048); },
       {"STAT:QUES:EVEN?"},
       {{Info, "StatusQuestionable.ReadEventRegister()"}, {Info, "  Returned: ret=CalibrationError"}},
       {"2048"}},
      {"STU71311A", 0,
       [](StatusNode& s) { EXPECT_EQ(static_cast<int>(QuestionableOf(s).GetEnableRegister()), 128); },
       {"STAT:QUES:ENAB?"},
       {{Info, "StatusQuestionable.GetEnableRegister()"}, {Info, "  Returned: value=OutputCurrentOverloadChannel2"}},
       {"128"}},
      {"STU71312A", 0,
       [](StatusNode& s) { QuestionableOf(s).SetEnableRegister(Flags<STUStatusQuestionableFlags>(0x1400)); },
       {"STAT:QUES:ENAB 5120"},
       {{Info, "StatusQuestionable.SetEnableRegister(value=LoopUnlocked|ExternalReference)"}},
       {}, {}, true},
  });
}

// One refused call: the model to open, the call made on the fixture, the trace line it logs, and
// the operation name that ends the exception text.
struct Refusal {
  const char* model;
  std::function<void(StatusTest&)> call;
  const char* callLine;
  const char* operation;
};

// One refused model per gate: the call line, the refusal at level 70, nothing sent.
TEST_F(StatusTest, ModelGatesRefuseBeforeSending) {
  // One case per gate. Classic operation is refused on 71120A, classic questionable on STU71311A,
  // and the STU questionable and operation registers on 71422B and 71110A.
  const Refusal refusals[] = {
      {"71120A", [](StatusTest& t) { t.ClassicOperation().ReadEventRegister(); },
       "StatusClassicOperation.ReadEventRegister()", "ReadEventRegister"},
      {"STU71311A", [](StatusTest& t) { t.ClassicQuestionable().SetEnableRegister(StatusQuestionableFlags::VoltCh1); },
       "StatusClassicQuestionable.SetEnableRegister(value=VoltCh1)", "SetEnableRegister"},
      {"71422B", [](StatusTest& t) { t.Questionable().GetEnableRegister(); }, "StatusQuestionable.GetEnableRegister()",
       "GetEnableRegister"},
      {"71110A", [](StatusTest& t) { t.Operation().ReadConditionRegister(); },
       "StatusOperation.ReadConditionRegister()", "ReadConditionRegister"},
  };
  // Each pass opens its own instrument, so the checks below see only that model's traffic.
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.callLine);
    Instrument(r.model);
    // Example: the first case expects "Operation is not supported for model 71120A in
    // ReadEventRegister".
    const std::string message = std::string("Operation is not supported for model ") + r.model + " in " + r.operation;
    EXPECT_EQ(ThrownText<OperationNotSupportedException>([&] { r.call(*this); }), message);
    // The log holds the call at Info, then the same text, indented two spaces, at Error.
    EXPECT_EQ(Calls(), (Lines{{Info, r.callLine}, {Error, "  " + message}}));
    // Only the open's identity query was written, so the gate throws before any command reaches
    // the instrument.
    EXPECT_EQ(FakeVisa::Written(), Texts{"*IDN?\n"});
    // TearDown drops the node and session so the next pass starts clean; without it Status() would
    // keep the previous model's node.
    TearDown();
  }
  // The classic questionable register works on the single-channel models.
  Instrument("71120A");
  // The queued answer lets the query complete; its value is not checked.
  Answer("0");
  ClassicQuestionable().ReadConditionRegister();
  EXPECT_EQ(Commands(), Texts{"STAT:QUES:COND?"});
}

// With the status check on, the standard event register is read twice (its own query returns),
// the STU questionable event register once, the STU operation event register with the check.
TEST_F(StatusTest, EventRegistersAndTheStatusCheck) {
  // The extra option turns on the status check, which follows a query with "*ESR?".
  Instrument("STU71312A", ", QueryInstrStatus=true");
  // The answers are consumed in order: "+4" is the register's own reply (QueryError), and "+0" is
  // the check's reply, which finds no error.
  Answer("+4");
  Answer("+0");
  EXPECT_EQ(StandardEvent().ReadEventRegister(), StatusStandardEventFlags::QueryError);
  EXPECT_EQ(Commands(), (Texts{"*ESR?", "*ESR?"}));
  Clear();
  // Only one answer is queued because this register read sends no check.
  Answer("+1");
  EXPECT_EQ(Questionable().ReadEventRegister(), STUStatusQuestionableFlags::NegVoltOverloadChannel1);
  EXPECT_EQ(Commands(), Texts{"STAT:QUES:EVEN?"});
  Clear();
  // "+1" answers the operation event query. "+32" answers the check, and 32 is CommandError (see
  // 544 = CommandError|512 above), so the call throws instead of returning.
  Answer("+1");
  Answer("+32");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Operation().ReadEventRegister(); }),
            "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  EXPECT_EQ(Commands(), (Texts{"STAT:OPER:EVEN?", "*ESR?"}));
}

// The resource is made a TCP/IP socket, a non-488.2 connection. The serial poll and service
// request calls must refuse there, while ordinary register queries still work.
TEST_F(StatusTest, RawSocketRefusesServiceRequestsAndThePoll) {
  FakeVisa::SetScriptedResource("SOCKET", Visa::VI_INTF_TCPIP);
  Instrument("71422B");
  // The call line and the traced text are checked separately from the message. For example,
  // GetServiceRequestEvent logs under "OrvixStatusImpl::" rather than "Status.".
  struct SocketRefusal {
    std::function<void(OrvixStatusImpl&)> call;
    const char* callLine;
    const char* traced;
    const char* message;
  };
  const SocketRefusal refusals[] = {
      {[](OrvixStatusImpl& s) { s.SerialPoll(); }, "Status.SerialPoll()", "  Not supported on non-488.2 connections.",
       "SerialPoll() - Not supported on non-488.2 connections."},
      {[](OrvixStatusImpl& s) { s.EnableServiceRequestEvents(); }, "Status.EnableServiceRequestEvents()",
       "  SRQs not supported on non-488.2 connections.",
       "EnableServiceRequestEvents() - SRQs not supported on non-488.2 connections."},
      {[](OrvixStatusImpl& s) { s.DisableServiceRequestEvents(); }, "Status.DisableServiceRequestEvents()",
       "  SRQs not supported on non-488.2 connections.",
       "DisableServiceRequestEvents() - SRQs not supported on non-488.2 connections."},
      {[](OrvixStatusImpl& s) { s.GetServiceRequestEvent(); }, "OrvixStatusImpl::GetServiceRequestEvent()",
       "  SRQs not supported on non-488.2 connections.",
       "GetServiceRequestEvent() - SRQs not supported on non-488.2 connections."},
  };
  for (const auto& r : refusals) {
    // The log is cleared each pass so Calls() shows only this refusal.
    Clear();
    EXPECT_EQ(ThrownText<OperationNotSupportedException>([&] { r.call(Status()); }), r.message);
    EXPECT_EQ(Calls(), (Lines{{Info, r.callLine}, {Error, r.traced}}));
  }
  // The sum being zero shows that no refused call reached the VISA status-byte read or event
  // enable/disable.
  EXPECT_EQ(FakeVisa::CallCount("viReadSTB") + FakeVisa::CallCount("viEnableEvent") +
                FakeVisa::CallCount("viDisableEvent"),
            0);
  Clear();
  // "+16" is the "*STB?" reply, read as MessageAvailable; the socket only blocks the poll, not the
  // query.
  Answer("+16");
  EXPECT_EQ(Status().ReadStatusByteRegister(), StatusByteFlags::MessageAvailable);
  Status().Clear();
  EXPECT_EQ(Commands(), (Texts{"*STB?", "*CLS"}));
}

// In simulation no command is sent. Every register reads zero until set, and a set value is
// returned by the next get.
TEST_F(StatusTest, SimulatedRegistersStartAtZeroAndKeepWhatWasSet) {
  Simulate("STU71312A");
  EXPECT_EQ(Status().SerialPoll(), StatusByteFlags::None);
  EXPECT_EQ(Status().ReadStatusByteRegister(), StatusByteFlags::None);
  EXPECT_EQ(Calls(), (Lines{{Info, "Status.SerialPoll()"},
                            {Info, "  Returned: ret=None"},
                            {Info, "Status.ReadStatusByteRegister()"},
                            {Info, "  Returned: ret=None"}}));
  EXPECT_EQ(Status().GetServiceRequestEnableRegister(), StatusByteFlags::None);
  Status().SetServiceRequestEnableRegister(StatusByteFlags::MessageAvailable);
  EXPECT_EQ(Status().GetServiceRequestEnableRegister(), StatusByteFlags::MessageAvailable);
  EXPECT_EQ(StandardEvent().ReadEventRegister(), StatusStandardEventFlags::None);
  EXPECT_EQ(Operation().GetEnableRegister(), STUStatusOperationFlags::None);
  Operation().SetEnableRegister(STUStatusOperationFlags::GlobalError);
  EXPECT_EQ(Operation().GetEnableRegister(), STUStatusOperationFlags::GlobalError);
  // The model gate still applies in simulation: STU71312A has no classic questionable register.
  EXPECT_THROW(ClassicQuestionable().GetEnableRegister(), OperationNotSupportedException);
  Clear();
  // The node returns the session's own event object, not a copy, so subscribers on either reach
  // the same event.
  EXPECT_EQ(&Status().GetServiceRequestEvent(), &session->GetServiceRequestEvent());
  EXPECT_EQ(Calls(), (Lines{{Info, "OrvixStatusImpl::GetServiceRequestEvent()"},
                            {Info, "  Returned: MvEventT<Morvane::Orvix::ServiceRequestEventArgs>"}}));
}

// Enabling in simulation raises one request per call, after at least 50 ms, with status byte 64.
// That is RequestServiceSummary, since 40 = QuestionableSummary|StandardEventSummary puts
// StandardEventSummary at 32.
TEST_F(StatusTest, SimulatedEnableRaisesOneRequestPerCallAfterFiftyMilliseconds) {
  Simulate("71422B");
  auto& event = Status().GetServiceRequestEvent();
  std::vector<std::pair<int, std::thread::id>> first;
  std::vector<int> second;
  // The first subscriber also records its thread, which shows the request is raised on the
  // enabling call's own thread.
  event += OnRequest([&](int statusByte) { first.emplace_back(statusByte, std::this_thread::get_id()); });
  event += OnRequest([&](int statusByte) { second.push_back(statusByte); });
  // The log is cleared after subscribing so the check below sees only the enable call.
  Clear();
  const auto start = std::chrono::steady_clock::now();
  Status().EnableServiceRequestEvents();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_EQ(first, (std::vector<std::pair<int, std::thread::id>>{{64, std::this_thread::get_id()}}));
  EXPECT_EQ(second, std::vector<int>{64});
  EXPECT_EQ(Calls(), (Lines{{Info, "Status.EnableServiceRequestEvents()"}}));
  EXPECT_TRUE(Commands().empty());
  // Disabling raises nothing; only the next enable adds a second 64.
  Status().DisableServiceRequestEvents();
  EXPECT_EQ(second, std::vector<int>{64});
  Status().EnableServiceRequestEvents();
  EXPECT_EQ(second, (std::vector<int>{64, 64}));
}

// A subscriber's exception leaves the simulated enable; the event's mutex is free again.
TEST_F(StatusTest, SimulatedSubscriberExceptionReachesTheCaller) {
  // Subscribers run in the order they were added. The first one's exception stops the dispatch and
  // leaves the enable call, so the second never runs.
  Simulate("71422B");
  auto& event = Status().GetServiceRequestEvent();
  int later = 0;
  event += OnRequest([](int) { throw std::runtime_error("subscriber failed"); });
  event += OnRequest([&](int) { ++later; });
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Status().EnableServiceRequestEvents(); }), "subscriber failed");
  EXPECT_EQ(later, 0);
  // Another thread reads the handler count. It could only finish within the 10 s bound if the
  // event's mutex had been released when the exception escaped.
  auto other = std::async(std::launch::async, [&] { return event.GetHandlerCount(); });
  ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // Both handlers are still registered; a throwing subscriber is not removed.
  EXPECT_EQ(other.get(), 2u);
}

// Every child handle is set, and the classic operation node's parent is the very same classic node
// object.
TEST_F(StatusTest, ChildrenAndHandlesAreBound) {
  Simulate("71422B");
  EXPECT_TRUE(Status().GetStandardEventHandle() && Status().GetClassicHandle() && Status().GetOperationHandle() &&
              Status().GetQuestionableHandle());
  const auto& classic = Status().GetClassicNode();
  EXPECT_TRUE(classic->GetOperationHandle() && classic->GetQuestionableHandle());
  EXPECT_EQ(classic->GetOperationNode()->GetParent(), classic);
}

// The public driver: the status handle is the root's fifth child; a handle kept after the root
// has gone refuses every member.
TEST(StatusAfterRootTest, KeptHandleThrowsNullPointer) {
  // The handle outlives the driver made in the inner scope.
  std::shared_ptr<OrvixStatus> status;
  {
    Orvix driver("", false, false, "Simulate=true, Model=71422B");
    status = driver.Status();
    ASSERT_TRUE(status);
    // While the driver lives, a simulated SRE write is read back unchanged.
    status->SetServiceRequestEnableRegister(StatusByteFlags::User1);
    EXPECT_EQ(status->GetServiceRequestEnableRegister(), StatusByteFlags::User1);
  }
  // Once the root is gone, members fail at different checks: the event getter on the session,
  // Clear on the driver mutex lookup through the parent.
  EXPECT_EQ(ThrownText<NullPointerException>([&] { status->GetServiceRequestEvent(); }),
            "mpSession expired in OrvixStatusImpl::GetServiceRequestEvent");
  EXPECT_EQ(ThrownText<NullPointerException>([&] { status->Clear(); }),
            "mpParent expired in DriverNode::GetDriverMutex");
}

// A subscriber of the simulated request drops the last driver object: the request is raised on
// the enabling call's own thread, under its driver mutex and the event's, and both (with the
// tree, which the subscriber can still call) stay until that call has returned; a later call on
// a kept handle is refused.
TEST(StatusAfterRootTest, SimulatedSubscriberDropsTheLastDriver) {
  // The driver is held in a unique_ptr so the subscriber can destroy it in the middle of the
  // enable call.
  auto driver = std::make_unique<Orvix>("", false, false, "Simulate=true, Model=71422B");
  const std::shared_ptr<OrvixStatus> status = driver->Status();
  std::vector<StatusByteFlags> calls;
  // After dropping the driver, the subscriber still reads the SRE on the kept handle. It gets
  // None, the simulated start value, because the tree stays alive until the enable call returns.
  status->GetServiceRequestEvent() += OnRequest([&](int) {
    driver.reset();
    calls.push_back(status->GetServiceRequestEnableRegister());
  });
  status->EnableServiceRequestEvents();
  // The single entry shows that the request was raised once and that the read inside it succeeded.
  EXPECT_EQ(calls, std::vector<StatusByteFlags>{StatusByteFlags::None});
  EXPECT_FALSE(driver);
  // After the call returns, the tree is gone and a new enable is refused at the driver mutex
  // lookup.
  EXPECT_EQ(ThrownText<NullPointerException>([&] { status->EnableServiceRequestEvents(); }),
            "mpParent expired in DriverNode::GetDriverMutex");
}

}  // namespace
}  // namespace Morvane::Orvix
