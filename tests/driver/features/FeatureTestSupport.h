#pragma once

// The harness of the feature node tests. A test opens a session on one model, either simulated
// (Simulate) or on the test VISA library's scripted instrument (Instrument, identity answered),
// with a recording logger, so that the nodes' call lines (Info, Error) and the I/O's
// "  Command: " / "  Response: " lines (Debug) land in one ordered list. The channel collection
// is built under a stand-in root (logger, driver mutex, the session's model); Channel(n) is
// "OutputChannel<n>". Make<Node>() builds a node right under the root (instrument services),
// Make<Node>(n) one under a bare "OutputChannel<n>" for a node whose parent is not built yet.
//
// How to write a node test: one table of cases per node (row, call, literal expected texts),
// a few refusals, and whatever the node does beyond its rows. For example:
//
//   class VoltageTest : public FeatureTest::NodeTest {};
//   TEST_F(VoltageTest, SetAmplitudeOnChannelTwo) {
//     Simulate("71422B");
//     auto voltage = Make<OrvixOutputChannelOutputVoltageImpl>(2);
//     voltage->SetAmplitude(2.5);
//     EXPECT_EQ(Commands(), Texts{"SOUR2:VOLT 2.5"});
//     EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutputVoltage.SetAmplitude(value=2.5)"}}));
//   }
//
// ThrownText<E>(call) (tests/support/ExpectThrow.h) gives the message a call throws.
// Answer(text) queues one instrument response (Instrument sessions only); in simulation a query
// reads what an earlier command stored, or the simulated default.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/features/channel/OrvixOutputChannelCollectionImpl.h"
#include "driver/features/channel/OrvixOutputChannelImpl.h"
#include "driver/framework/IviInherentNodes.h"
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

// One case of a node's table: a call on the node, the commands it sends and the call lines it
// traces (see NodeTest::CheckCases).
template <class Node>
struct NodeCase {
  std::function<void(Node&)> call;
  Texts commands;
  Lines calls;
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

  // Runs the cases in order on one node (a case may rely on what an earlier one set), each
  // checked for its own commands and call lines.
  template <class Node>
  void CheckCases(Node& node, const std::vector<NodeCase<Node>>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Clear();
      cases[i].call(node);
      EXPECT_EQ(Commands(), cases[i].commands) << "case " << i;
      EXPECT_EQ(Calls(), cases[i].calls) << "case " << i;
    }
  }

  // Queues one response line of the scripted instrument.
  static void Answer(const std::string& text) { FakeVisa::QueueResponse(text + "\n"); }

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

}  // namespace Morvane::Orvix::FeatureTest
