#pragma once

// The case tables of the arbitrary waveform node tests: a call on one channel of a simulated
// model with the commands and call lines it gives, and a call that a model's gate refuses.

#include <gtest/gtest.h>

#include <functional>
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

// `operation` is the name the refusal message ends with.
template <class Node>
struct GateCase {
  const char* model;
  const char* operation;
  std::function<void(Node&)> call;
};

class CaseTableTest : public NodeTest {
 protected:
  // Each case on a fresh simulated session of its model, the node made on the case's channel.
  template <class Node>
  void ExpectCommands(const std::vector<CommandCase<Node>>& cases) {
    for (const auto& c : cases) {
      Simulate(c.model);
      c.call(*Make<Node>(c.channel));
      EXPECT_EQ(Commands(), c.commands) << c.model << " " << c.calls.front().second;
      EXPECT_EQ(Calls(), c.calls) << c.model;
      TearDown();
    }
  }

  // Each refusal: the message, the refusal traced at level 70 after the call line, nothing sent.
  template <class Node>
  void ExpectGateRefusals(const std::vector<GateCase<Node>>& cases, int channel) {
    for (const auto& c : cases) {
      Simulate(c.model);
      const std::string message = std::string("Operation is not supported for model ") + c.model + " in " + c.operation;
      EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { c.call(*Make<Node>(channel)); }),
                message);
      EXPECT_TRUE(Commands().empty()) << message;
      const Lines calls = Calls();
      EXPECT_EQ(calls.size(), 2u) << message;
      if (calls.size() == 2) EXPECT_EQ(calls[1], (Line{Error, "  " + message}));
      TearDown();
    }
  }
};

}  // namespace Morvane::Orvix::FeatureTest
