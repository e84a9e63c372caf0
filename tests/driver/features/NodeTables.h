#pragma once

// Table runners for the feature node tests: a case runs one call on a fresh simulated session
// with tracing on and compares the commands and the call lines; a refusal expects the exception
// and its text, the call line (plus the level-70 line of a model gate) and nothing sent.
//
//   class BurstTest : public NodeTableTest<OrvixOutputChannelBurstImplSuper> {
//     Node& NodeOf(int n) override { return *Channel(n).GetBurstNode(); }
//   };
//   Run({{"71110A", 1, [](Node& b) { b.SetEnabled(true); }, {"BURS:STAT 1"},
//         {{Info, "OutputChannelBurst.SetEnabled(value=True)"}}}});

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix::FeatureTest {

template <class NodeType>
struct NodeTableCase {
  const char* model;
  int channel;
  std::function<void(NodeType&)> call;
  Texts commands;
  Lines calls;
};

// A refusal by model gate (`gated`: OperationNotSupportedException, traced at level 70) or by
// argument value (std::invalid_argument, untraced).
template <class NodeType>
struct NodeRefusal {
  const char* model;
  std::function<void(NodeType&)> call;
  std::string callLine;
  std::string message;
  bool gated = false;
};

template <class NodeType>
class NodeTableTest : public NodeTest {
 protected:
  using Node = NodeType;
  using Case = NodeTableCase<NodeType>;
  using Refusal = NodeRefusal<NodeType>;

  // The node under test on channel n of the open session.
  virtual Node& NodeOf(int n) = 0;

  void Run(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      Simulate(c.model);
      c.call(NodeOf(c.channel));
      EXPECT_EQ(Commands(), c.commands) << c.model << " " << c.calls.front().second;
      EXPECT_EQ(Calls(), c.calls) << c.model;
      TearDown();
    }
  }

  // Each refusal on channel 2 of a fresh simulated session.
  void Refuse(const std::vector<Refusal>& refusals) {
    for (const auto& r : refusals) {
      Simulate(r.model);
      Lines expected{{Info, r.callLine}};
      if (r.gated) {
        expected.push_back({Error, "  " + r.message});
        EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { r.call(NodeOf(2)); }), r.message);
      } else {
        EXPECT_EQ(ThrownText<std::invalid_argument>([&] { r.call(NodeOf(2)); }), r.message) << r.callLine;
      }
      EXPECT_TRUE(Commands().empty()) << r.callLine;
      EXPECT_EQ(Calls(), expected) << r.model;
      TearDown();
    }
  }

  // "Operation is not supported for model <model> in <operation>".
  static std::string Unsupported(const std::string& model, const std::string& operation) {
    return "Operation is not supported for model " + model + " in " + operation;
  }
};

}  // namespace Morvane::Orvix::FeatureTest
