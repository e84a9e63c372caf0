// The channel pulse node: the period in seconds on the single-channel models only, Default
// refused.

#include "driver/features/modulation/OrvixOutputChannelPulseImpl.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/driver/features/CaseTables.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Pulse = OrvixOutputChannelPulseImplSuper;
using Seconds = std::chrono::duration<double>;

class OutputChannelPulseTest : public CaseTableTest<Pulse> {
 protected:
  Pulse& Of(int n) override { return *Channel(n).GetPulseNode(); }
};

TEST_F(OutputChannelPulseTest, CommandsAndTraces) {
  ExpectCommands({
      {"71110A", 1, [](Pulse& n) { n.SetPeriod(Seconds(0.001)); }, {"PULS:PER 0.001"},
       {{Info, "OutputChannelPulse.SetPeriod(value=0.001s)"}}},
      {"71120A", 2, [](Pulse& n) { n.SetPeriod(MaxMinDef::Minimum); }, {"PULS:PER MIN"},
       {{Info, "OutputChannelPulse.SetPeriod(period=Minimum)"}}},
      {"71120A", 1, [](Pulse& n) { n.GetPeriod(MaxMinDef::Minimum); }, {"PULS:PER? MIN"},
       {{Info, "OutputChannelPulse.GetPeriod(period=Minimum)"}, {Info, "  Returned: ret=0s"}}},
      {"71110A", 2, [](Pulse& n) { n.GetPeriod(); }, {"PULS:PER?"},
       {{Info, "OutputChannelPulse.GetPeriod()"}, {Info, "  Returned: value=0s"}}},
  });
}

TEST_F(OutputChannelPulseTest, Refusals) {
  ExpectRefusals({
      {"71421A", [](Pulse& n) { n.GetPeriod(); }, Refused::ByModel, "OutputChannelPulse.GetPeriod()",
       "Operation is not supported for model 71421A in GetPeriod"},
      {"71809A", [](Pulse& n) { n.SetPeriod(MaxMinDef::Maximum); }, Refused::ByModel,
       "OutputChannelPulse.SetPeriod(period=Maximum)", "Operation is not supported for model 71809A in SetPeriod"},
      {"STU71312A", [](Pulse& n) { n.SetPeriod(Seconds(0.5)); }, Refused::ByModel, "OutputChannelPulse.SetPeriod(value=0.5s)",
       "Operation is not supported for model STU71312A in SetPeriod"},
      {"71422B", [](Pulse& n) { n.GetPeriod(MaxMinDef::Default); }, Refused::ByModel,
       "OutputChannelPulse.GetPeriod(period=Default)", "Operation is not supported for model 71422B in GetPeriod"},
      {"71110A", [](Pulse& n) { n.GetPeriod(MaxMinDef::Default); }, Refused::ByArgument,
       "OutputChannelPulse.GetPeriod(period=Default)", "Invalid Argument"},
      {"71110A", [](Pulse& n) { n.SetPeriod(MaxMinDef::Default); }, Refused::ByArgument,
       "OutputChannelPulse.SetPeriod(period=Default)", "Invalid Argument"},
  });
}

TEST_F(OutputChannelPulseTest, SimulatedPeriodReadsBackWhatWasSet) {
  Simulate("71110A");
  auto& pulse = Of(1);
  EXPECT_EQ(pulse.GetPeriod(), Seconds(0));
  pulse.SetPeriod(Seconds(0.5));
  EXPECT_EQ(pulse.GetPeriod(), Seconds(0.5));
  EXPECT_EQ(Commands(), (Texts{"PULS:PER?", "PULS:PER 0.5", "PULS:PER?"}));
}

}  // namespace
}  // namespace Morvane::Orvix
