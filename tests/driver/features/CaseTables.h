#pragma once

// Case tables for the feature node tests: one table of simulated calls with the literal commands
// and call lines they must give, and one table of refusals (exception type and text, only the
// call line plus, for a model gate, its level-70 line, nothing sent). A node's fixture derives
// from CaseTableTest<its ImplSuper> and says where its node is:
//
//   class AMTest : public CaseTableTest<OrvixOutputChannelAMImplSuper> {
//     OrvixOutputChannelAMImplSuper& Of(int n) override { return *Channel(n).GetAMNode(); }
//   };
//   TEST_F(AMTest, Commands) { ExpectCommands({{"71422B", 1, [](auto& n) { n.SetEnabled(true); },
//                                               {"SOUR1:AM:STAT 1"}, {{Info, "..."}}}}); }

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix::FeatureTest {

template <class Node>
struct CommandCase {
  const char* model;
  int channel;
  std::function<void(Node&)> call;
  Texts commands;
  Lines calls;
};

// What refuses a call: the model gate (OperationNotSupportedException, traced at level 70), an
// argument rule (std::invalid_argument, untraced) or the keyword conversion of a value without
// keyword (std::runtime_error, untraced).
enum class Refused { ByModel, ByArgument, ByKeyword };

template <class Node>
struct RefusalCase {
  const char* model;
  std::function<void(Node&)> call;
  Refused by;
  const char* callLine;
  const char* message;
};

template <class Node>
class CaseTableTest : public NodeTest {
 protected:
  // The node under test of channel n.
  virtual Node& Of(int channel) = 0;

  // Each case on a fresh simulated session of its model.
  void ExpectCommands(const std::vector<CommandCase<Node>>& cases) {
    for (const auto& c : cases) {
      Simulate(c.model);
      c.call(Of(c.channel));
      EXPECT_EQ(Commands(), c.commands) << c.model << ": " << c.calls.front().second;
      EXPECT_EQ(Calls(), c.calls) << c.model << ": " << c.calls.front().second;
      TearDown();
    }
  }

  // Each case on a fresh simulated session of its model, on channel 1.
  void ExpectRefusals(const std::vector<RefusalCase<Node>>& cases) {
    for (const auto& c : cases) {
      Simulate(c.model);
      const auto call = [&] { c.call(Of(1)); };
      Lines calls{{Info, c.callLine}};
      std::string thrown;
      switch (c.by) {
        case Refused::ByModel:
          thrown = ThrownText<OstrelLibraries::OperationNotSupportedException>(call);
          calls.emplace_back(Error, std::string("  ") + c.message);
          break;
        case Refused::ByArgument:
          thrown = ThrownText<std::invalid_argument>(call);
          break;
        case Refused::ByKeyword:
          thrown = ThrownText<std::runtime_error>(call);
          break;
      }
      EXPECT_EQ(thrown, c.message) << c.model << ": " << c.callLine;
      EXPECT_TRUE(Commands().empty()) << c.model << ": " << c.callLine;
      EXPECT_EQ(Calls(), calls) << c.model;
      TearDown();
    }
  }
};

}  // namespace Morvane::Orvix::FeatureTest
