#pragma once

// A table of channel node cases: each row opens a session on one model (simulated, or the
// scripted instrument with its queued answers), makes one call on a channel, and compares the
// commands and call lines with literal texts; a refusal row also names the message thrown,
// and nothing may be sent then.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix::FeatureTest {

using Chan = OrvixOutputChannelImpl;

// The feature nodes of a channel, by their parents' accessors.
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

struct ChannelCase {
  const char* model;
  int channel;
  std::function<void(Chan&)> call;
  Texts commands;
  Lines calls;
  Texts answers = {};             // not empty: on the scripted instrument
  const char* thrown = nullptr;  // the message of the refusal or failure expected
};

class ChannelCaseTest : public NodeTest {
 protected:
  void Run(const std::vector<ChannelCase>& cases) {
    for (const auto& c : cases) {
      if (c.answers.empty()) {
        Simulate(c.model);
      } else {
        Instrument(c.model);
        for (const auto& answer : c.answers) Answer(answer);
      }
      const std::string where = std::string(c.model) + " channel " + std::to_string(c.channel) + ": " +
                                (c.calls.empty() ? std::string() : c.calls.front().second);
      std::string thrown = "no exception";
      bool argument = false;
      try {
        c.call(Channel(c.channel));
      } catch (const std::invalid_argument& e) {
        thrown = e.what();
        argument = true;
      } catch (const std::exception& e) {
        thrown = e.what();
      }
      EXPECT_EQ(thrown, c.thrown ? c.thrown : "no exception") << where;
      if (thrown == kInvalidArgument) {
        EXPECT_TRUE(argument) << where;
      }
      EXPECT_EQ(Commands(), c.commands) << where;
      EXPECT_EQ(Calls(), c.calls) << where;
      TearDown();
    }
  }
};

}  // namespace Morvane::Orvix::FeatureTest
