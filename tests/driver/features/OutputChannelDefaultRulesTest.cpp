// Where the MaxMinDef setters and getters of the channel nodes take Default: one row per
// operation pair, one column per model group (simulated, so a getter only queries; it reads the
// other channel, where the simulation stored no "DEF").

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;

class OutputChannelDefaultRulesTest : public NodeTest {};

// One of each group: the two single-channel models, the two STU models, a 71400 and a 71800.
constexpr const char* kModels[] = {"71110A", "71120A", "STU71311A", "STU71312A", "71422B", "71822A"};

struct Rule {
  const char* name;
  std::function<void(Chan&)> set;
  std::function<void(Chan&)> get;
  const char* outcomes;  // per model: S sent, A "Invalid Argument", G refused by model
};

char Outcome(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::invalid_argument&) {
    return 'A';
  } catch (const OstrelLibraries::OperationNotSupportedException&) {
    return 'G';
  }
  return 'S';
}

TEST_F(OutputChannelDefaultRulesTest, ModelGroupsByOperation) {
  constexpr auto D = MaxMinDef::Default;
  const Rule rules[] = {
      {"voltage amplitude", [](Chan& c) { Voltage(c).SetAmplitude(D); }, [](Chan& c) { Voltage(c).GetAmplitude(D); },
       "AASSSS"},
      {"voltage low", [](Chan& c) { Voltage(c).SetLow(D); }, [](Chan& c) { Voltage(c).GetLow(D); }, "AASSSS"},
      {"voltage limit", [](Chan& c) { Voltage(c).GetLimitNode()->SetHigh(D); },
       [](Chan& c) { Voltage(c).GetLimitNode()->GetHigh(D); }, "GGSSSS"},
      {"voltage offset", [](Chan& c) { Voltage(c).GetOffsetNode()->SetDCOffset(D); },
       [](Chan& c) { Voltage(c).GetOffsetNode()->GetDCOffset(D); }, "AASSSS"},
      {"ramp symmetry", [](Chan& c) { Ramp(c).SetSymmetry(D); }, [](Chan& c) { Ramp(c).GetSymmetry(D); }, "AASSSS"},
      {"square duty cycle", [](Chan& c) { Square(c).SetDutyCycle(D); }, [](Chan& c) { Square(c).GetDutyCycle(D); },
       "AASSAA"},
      {"square period", [](Chan& c) { Square(c).SetPeriod(D); }, [](Chan& c) { Square(c).GetPeriod(D); }, "GGSSSS"},
      {"noise bandwidth", [](Chan& c) { Noise(c).SetBandwidth(D); }, [](Chan& c) { Noise(c).GetBandwidth(D); },
       "GGSSSS"},
      {"pulse duty cycle", [](Chan& c) { Pulse(c).SetDutyCycle(D); }, [](Chan& c) { Pulse(c).GetDutyCycle(D); },
       "AASSSS"},
      {"pulse width", [](Chan& c) { Pulse(c).SetWidth(D); }, [](Chan& c) { Pulse(c).GetWidth(D); }, "AASSSS"},
      {"pulse period", [](Chan& c) { Pulse(c).SetPeriod(D); }, [](Chan& c) { Pulse(c).GetPeriod(D); }, "GGSSSS"},
      {"pulse edge time", [](Chan& c) { PulseTransition(c).SetEdgeTime(D); },
       [](Chan& c) { PulseTransition(c).GetEdgeTime(D); }, "AASSSS"},
      {"pulse leading edge", [](Chan& c) { PulseTransition(c).SetLeadingEdgeTime(D); },
       [](Chan& c) { PulseTransition(c).GetLeadingEdgeTime(D); }, "GGSSSS"},
      {"PRBS bit rate", [](Chan& c) { PRBS(c).SetBitRate(D); }, [](Chan& c) { PRBS(c).GetBitRate(D); }, "GGSSSS"},
      {"PRBS edge time", [](Chan& c) { PRBSTransition(c).SetEdgeTime(D); },
       [](Chan& c) { PRBSTransition(c).GetEdgeTime(D); }, "GGSSSS"},
  };
  for (std::size_t m = 0; m < std::size(kModels); ++m) {
    Simulate(kModels[m]);
    for (const auto& rule : rules) {
      Clear();
      EXPECT_EQ(Outcome([&] { rule.set(Channel(2)); }), rule.outcomes[m]) << rule.name << " set on " << kModels[m];
      EXPECT_EQ(Outcome([&] { rule.get(Channel(1)); }), rule.outcomes[m]) << rule.name << " get on " << kModels[m];
      EXPECT_EQ(Commands().size(), rule.outcomes[m] == 'S' ? 2u : 0u) << rule.name << " on " << kModels[m];
    }
    TearDown();
  }
}

}  // namespace
}  // namespace Morvane::Orvix
