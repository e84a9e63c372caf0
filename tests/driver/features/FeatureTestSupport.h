#pragma once

// The harness of the feature node tests. A test opens a session on one model, either simulated
// (Simulate) or on the test VISA library's scripted instrument (Instrument, identity answered),
// with a recording logger, so that the nodes' call lines (Info, Error) and the I/O's
// "  Command: " / "  Response: " lines (Debug) land in one ordered list. The channel collection
// is built under a stand-in root (logger, driver mutex, the session's model); Channel(n) is
// "OutputChannel<n>". Make<Node>() builds a node right under the root (instrument services),
// Make<Node>(n) one under a bare "OutputChannel<n>", for a node tested apart from its parent.
//
// How to write a node test: one table of NodeCase rows per node (model, channel, call, literal
// expected commands and call lines; scripted answers, which put the case on the instrument; the
// refusal expected, as Refused<ExceptionType>(text)), and whatever the node does beyond its rows.
// A fixture derives from NodeCaseTest<Node> and says where its node is (ChannelCaseTest: the
// channel itself; Made<Node>(n) for a node under a bare channel); Run gives every case a fresh
// session. RunOn(node, cases) runs cases in order on one node of the open session instead
// (model and channel left out), for cases that build on each other. For example:
//
//   class AMTest : public FeatureTest::NodeCaseTest<OrvixOutputChannelAMImplSuper> {
//     Node& NodeOf(int n) override { return *Channel(n).GetAMNode(); }
//   };
//   TEST_F(AMTest, Commands) {
//     Run({{"71422B", 2, [](Node& n) { n.SetDepth(80.0); }, {"SOUR2:AM:DEPT 80"},
//           {{Info, "OutputChannelAM.SetDepth(value=80)"}}},
//          {"71110A", 1, [](Node& n) { n.GetDSSCEnabled(); }, {},
//           {{Info, "OutputChannelAM.GetDSSCEnabled()"},
//            {Error, "  Operation is not supported for model 71110A in GetDSSCEnabled"}},
//           {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetDSSCEnabled")}});
//   }
//
// ThrownText<E>(call) (tests/support/ExpectThrow.h) gives the message a call throws.
// Answer(text) queues one instrument response (Instrument sessions only); in simulation a query
// reads what an earlier command stored, or the simulated default.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/features/channel/ChannelNodes.h"
#include "driver/framework/FrameworkExceptions.h"
#include "driver/root/IviInherentNodes.h"
#include "driver/framework/OrvixZad.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/StandInRoot.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace Morvane::Orvix::FeatureTest {

namespace FakeVisa = Morvane::Test::FakeVisa;

using Line = std::pair<Quenly::LogLevel, std::string>;
using Lines = std::vector<Line>;
using Texts = std::vector<std::string>;

inline constexpr Quenly::LogLevel Info = Quenly::LogLevel::Info;    // call and Returned lines
inline constexpr Quenly::LogLevel Error = Quenly::LogLevel::Error;  // refusals by model, I/O failures

inline constexpr const char* kInstrumentResource = "GPIB0::1::INSTR";

// The top of the test tree: answers the logger, the mutex and the model as the driver's root does.
using StandInRoot = Morvane::Test::StandInRoot;

// The refusals a case may expect: a model gate (traced at level 70 after the call line), an
// argument rule, and the keyword conversion of a value without keyword.
using NotSupported = OstrelLibraries::OperationNotSupportedException;
using InvalidArgument = std::invalid_argument;
using NoKeyword = std::runtime_error;

// What a call is expected to throw: the message of the exception type the case names.
struct Refusal {
  std::string (*thrown)(const std::function<void()>& call) = nullptr;  // nullptr: nothing thrown
  std::string text;
};
template <class Exception>
Refusal Refused(std::string text) {
  return {[](const std::function<void()>& call) { return ThrownText<Exception>(call); }, std::move(text)};
}

// One case of a node's table: on a fresh session of `model` (simulated, or the scripted
// instrument when it has answers or asks for it), a call on the node of `channel`, the commands it
// sends, the call lines it traces, and the refusal it meets. A result is checked in the call.
template <class Node>
struct NodeCase {
  const char* model = nullptr;
  int channel = 0;
  std::function<void(Node&)> call;
  Texts commands;
  Lines calls;
  Texts answers = {};
  Refusal refused = {};
  bool instrument = false;  // on the scripted instrument also without answers
  const char* options = "";  // appended to the session options (", QueryInstrStatus=true")
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeVisa::Reset(); }
  void TearDown() override {
    collection.reset();
    kept.clear();
    session.reset();
    FakeVisa::Reset();
  }

  // A simulated session of `model`; `moreOptions` are appended (", QueryInstrStatus=true").
  void Simulate(const std::string& model, const std::string& moreOptions = "") {
    Open("", "Simulate=true, Model=" + model + moreOptions);
  }

  // A session on the scripted instrument, which identifies itself as `model`.
  void Instrument(const std::string& model, const std::string& moreOptions = "") {
    FakeVisa::QueueResponse("Morvane Technologies," + model + ",MY0001,1.0.0\n");
    Open(kInstrumentResource, "Simulate=false" + moreOptions);
  }

  // The channel node "OutputChannel<n>" of the collection.
  OrvixOutputChannelImpl& Channel(int n) {
    return static_cast<OrvixOutputChannelImpl&>(*collection->GetItemNodes().at("OutputChannel" + std::to_string(n)));
  }

  // A node right under the root, initialized.
  template <class Node>
  std::shared_ptr<Node> Make() {
    return Build<Node>(root);
  }
  // A node under a bare channel "OutputChannel<n>" (index n - 1), initialized.
  template <class Node>
  std::shared_ptr<Node> Make(int n) {
    auto channel = std::make_shared<OstrelLibraries::RepCap>(root, "OutputChannel" + std::to_string(n), n - 1);
    kept.push_back(channel);
    return Build<Node>(channel);
  }

  // A node made by Make<Node>(n), kept until the session closes.
  template <class Node>
  Node& Made(int n) {
    auto node = Make<Node>(n);
    kept.push_back(node);
    return *node;
  }

  // "Operation is not supported for model <model> in <operation>".
  static std::string Unsupported(const std::string& model, const std::string& operation) {
    return "Operation is not supported for model " + model + " in " + operation;
  }

  // Runs the cases in order on one node of the open session (a case may rely on what an earlier
  // one set), each checked for its own commands and call lines.
  template <class Node>
  void RunOn(Node& node, const std::vector<NodeCase<Node>>& cases) {
    for (const auto& c : cases) {
      Clear();
      Check(node, c);
    }
  }

  // Opens the session a case names.
  template <class Node>
  void Open(const NodeCase<Node>& c) {
    if (c.answers.empty() && !c.instrument) {
      Simulate(c.model, c.options);
      return;
    }
    Instrument(c.model, c.options);
    for (const auto& answer : c.answers) Answer(answer);
  }

  // Makes the call of a case and compares what it threw, sent and traced.
  template <class Node>
  void Check(Node& node, const NodeCase<Node>& c) {
    const std::string where = std::string(c.model ? c.model : "") + " channel " + std::to_string(c.channel) +
                              ": " + (c.calls.empty() ? std::string() : c.calls.front().second);
    if (c.refused.thrown) {
      EXPECT_EQ(c.refused.thrown([&] { c.call(node); }), c.refused.text) << where;
    } else {
      c.call(node);
    }
    EXPECT_EQ(Commands(), c.commands) << where;
    EXPECT_EQ(Calls(), c.calls) << where;
  }

  // Queues one response line of the scripted instrument.
  static void Answer(const std::string& text) { FakeVisa::QueueResponse(text + "\n"); }
  // After a failed read or an unusable reply the next command first clears the device, which
  // drops the answers queued so far: this sends "*CLS" to have that done before queueing more.
  void Settle() { session->GetDriverSupport()->GetIoSupport()->GetIo()->WriteString("*CLS"); }

  // Everything traced since the session was opened (or since Clear), in order.
  Lines& AllLines() { return log->lines; }
  void Clear() { log->lines.clear(); }
  // The call lines: trace lines, refusals and Returned lines (Info and Error).
  Lines Calls() const {
    Lines calls;
    for (const auto& line : log->lines)
      if (line.first == Info || line.first == Error) calls.push_back(line);
    return calls;
  }
  // The commands written to the instrument or the simulation, in order.
  Texts Commands() const { return Prefixed("  Command: "); }
  Texts Responses() const { return Prefixed("  Response: "); }

  std::shared_ptr<Morvane::Test::RecordingLogger> log = std::make_shared<Morvane::Test::RecordingLogger>();
  std::shared_ptr<StandInRoot> root;
  std::unique_ptr<Zad::OrvixZad> session;
  std::shared_ptr<OrvixOutputChannelCollectionImpl> collection;

 private:
  void Open(const std::string& resource, const std::string& options) {
    session = std::make_unique<Zad::OrvixZad>(resource, true, false, options, log);
    SeedSimulatedStatusRegisters(session.get(), log);
    root = std::make_shared<StandInRoot>();
    root->logger = log;
    root->model = session->GetDriverSupport()->GetInstrumentModel();
    collection = Build<OrvixOutputChannelCollectionImpl>(root);
    Clear();
  }

  template <class Node>
  std::shared_ptr<Node> Build(const std::shared_ptr<DriverNode>& parent) {
    const std::shared_ptr<Zad::OrvixZad> unowned(session.get(), [](Zad::OrvixZad*) {});
    auto node = std::make_shared<Node>(parent, unowned);
    node->Initialize(false);
    return node;
  }

  Texts Prefixed(const std::string& prefix) const {
    Texts texts;
    for (const auto& line : log->lines)
      if (line.first == Quenly::LogLevel::Debug && line.second.rfind(prefix, 0) == 0)
        texts.push_back(line.second.substr(prefix.size()));
    return texts;
  }

  std::vector<std::shared_ptr<DriverNode>> kept;
};

// A node's case table: every case on a fresh session, on the node NodeOf gives.
template <class NodeType>
class NodeCaseTest : public NodeTest {
 protected:
  using Node = NodeType;
  using Case = NodeCase<NodeType>;

  // The node under test on channel n of the open session.
  virtual Node& NodeOf(int n) = 0;

  void Run(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      Open(c);
      Check(NodeOf(c.channel), c);
      TearDown();
    }
  }
};

// The feature nodes of a channel, by their parents' accessors.
using Chan = OrvixOutputChannelImpl;
inline auto& Apply(Chan& c) { return *c.GetApplyNode(); }
inline auto& Voltage(Chan& c) { return *c.GetOutputNode()->GetVoltageNode(); }
inline auto& Function(Chan& c) { return *c.GetOutputFunctionNode(); }
inline auto& PRBS(Chan& c) { return *Function(c).GetPRBSNode(); }
inline auto& PRBSTransition(Chan& c) { return *PRBS(c).GetTransitionNode(); }
inline auto& Pulse(Chan& c) { return *Function(c).GetPulseNode(); }
inline auto& PulseTransition(Chan& c) { return *Pulse(c).GetTransitionNode(); }
inline auto& Ramp(Chan& c) { return *Function(c).GetRampNode(); }
inline auto& Square(Chan& c) { return *Function(c).GetSquareNode(); }
inline auto& Noise(Chan& c) { return *Function(c).GetNoiseNode(); }

// The channel nodes themselves as the node under test (a case reaches its feature node through
// the accessors above).
class ChannelCaseTest : public NodeCaseTest<Chan> {
 protected:
  Chan& NodeOf(int n) override { return Channel(n); }
};

}  // namespace Morvane::Orvix::FeatureTest
