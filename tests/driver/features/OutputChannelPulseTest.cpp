// The channel pulse node: the period in seconds on the single-channel models only, Default
// refused.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Pulse = OrvixOutputChannelPulseImplSuper;
using Seconds = std::chrono::duration<double>;

// Each case handed to Run names a model, a channel number, the action on that channel's node, the
// commands it must send and the trace lines it must log; refused cases add the exception they
// expect.
class OutputChannelPulseTest : public NodeCaseTest<Pulse> {
 protected:
  // Resolves channel n (1 or 2 in these cases) to the pulse node that channel owns, so one case
  // list covers both channels.
  Pulse& NodeOf(int n) override { return *Channel(n).GetPulseNode(); }
};

TEST_F(OutputChannelPulseTest, CommandsAndTraces) {
  // PULS:PER carries no channel number, so channel 1 and channel 2 send the same text. The limit
  // forms trace their argument as period= and their result as ret=, while the plain getter traces
  // value=.
  Run({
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
  // The model gate comes before the Default rule. On 71422B a Default query is refused as not
  // supported, with an Error trace. On 71110A, where the period exists, Default is refused as an
  // invalid argument, logs only the entry line and sends nothing.
  Run({
      {"71421A", 1, [](Pulse& n) { n.GetPeriod(); }, {},
       {{Info, "OutputChannelPulse.GetPeriod()"},
        {Error, "  Operation is not supported for model 71421A in GetPeriod"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71421A in GetPeriod")},
      {"71809A", 1, [](Pulse& n) { n.SetPeriod(MaxMinDef::Maximum); }, {},
       {{Info, "OutputChannelPulse.SetPeriod(period=Maximum)"},
        {Error, "  Operation is not supported for model 71809A in SetPeriod"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71809A in SetPeriod")},
      {"STU71312A", 1, [](Pulse& n) { n.SetPeriod(Seconds(0.5)); }, {},
       {{Info, "OutputChannelPulse.SetPeriod(value=0.5s)"},
        {Error, "  Operation is not supported for model STU71312A in SetPeriod"}},
       {}, Refused<NotSupported>("Operation is not supported for model STU71312A in SetPeriod")},
      {"71422B", 1, [](Pulse& n) { n.GetPeriod(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPulse.GetPeriod(period=Default)"},
        {Error, "  Operation is not supported for model 71422B in GetPeriod"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422B in GetPeriod")},
      {"71110A", 1, [](Pulse& n) { n.GetPeriod(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPulse.GetPeriod(period=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](Pulse& n) { n.SetPeriod(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPulse.SetPeriod(period=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

TEST_F(OutputChannelPulseTest, SimulatedPeriodReadsBackWhatWasSet) {
  Simulate("71110A");
  auto& pulse = NodeOf(1);
  EXPECT_EQ(pulse.GetPeriod(), Seconds(0));
  pulse.SetPeriod(Seconds(0.5));
  EXPECT_EQ(pulse.GetPeriod(), Seconds(0.5));
  // Even in simulation each get and set sends its text, so the read before the set also shows up
  // as a query.
  EXPECT_EQ(Commands(), (Texts{"PULS:PER?", "PULS:PER 0.5", "PULS:PER?"}));
}

}  // namespace
}  // namespace Morvane::Orvix
