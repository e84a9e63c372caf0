// The sum modulation node: the gate of every operation, the value rules, the channel combining,
// and the switch of the source to Internal before the internal frequency or function is set.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Sum = OrvixOutputChannelSumModulationImplSuper;

// Cases reach the sum modulation node of channel n, and on every model here the SOUR<n> command
// prefix follows that number.
class OutputChannelSumModulationTest : public NodeCaseTest<Sum> {
 protected:
  Sum& NodeOf(int n) override { return *Channel(n).GetSumModulationNode(); }
};

// Rows that set the internal function or frequency show the emulated order in full: query the
// source, switch it to Internal, then send the value. The nested GetSource and SetSource calls are
// traced between these steps.
TEST_F(OutputChannelSumModulationTest, CommandsAndTraces) {
  // A set with Default sends the DEF keyword, but a Default query in simulation sends the bare
  // query, as GetInternalFrequency does below. Set values are printed as given (20, not 2e+01),
  // while simulated numeric results trace as 0e+00.
  Run({
      {"71422B", 1, [](Sum& n) { n.SetInternalDepth(20.0); }, {"SOUR1:SUM:AMPL 20"},
       {{Info, "OutputChannelSumModulation.SetInternalDepth(value=20)"}}},
      {"71809A", 1, [](Sum& n) { n.SetInternalDepth(MaxMinDef::Default); }, {"SOUR1:SUM:AMPL DEF"},
       {{Info, "OutputChannelSumModulation.SetInternalDepth(intDepth=Default)"}}},
      {"71422B", 1, [](Sum& n) { n.GetInternalDepth(MaxMinDef::Minimum); }, {"SOUR1:SUM:AMPL? MIN"},
       {{Info, "OutputChannelSumModulation.GetInternalDepth(intDepth=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"STU71312A", 2, [](Sum& n) { n.GetInternalDepth(); }, {"SOUR2:SUM:AMPL?"},
       {{Info, "OutputChannelSumModulation.GetInternalDepth()"}, {Info, "  Returned: value=0e+00"}}},
      // Simulated Default: only the query, no set and so no switch.
      {"71809A", 1, [](Sum& n) { n.GetInternalFrequency(MaxMinDef::Default); }, {"SOUR1:SUM:INT:FREQ?"},
       {{Info, "OutputChannelSumModulation.GetInternalFrequency(intFrequency=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](Sum& n) { n.SetCombineChannels(Combine::Channel2); }, {"SOUR1:COMB:FEED CH2"},
       {{Info, "OutputChannelSumModulation.SetCombineChannels(value=Channel2)"}}},
      {"71422B", 2, [](Sum& n) { n.SetCombineChannels(Combine::None); }, {"SOUR2:COMB:FEED NONE"},
       {{Info, "OutputChannelSumModulation.SetCombineChannels(value=None)"}}},
      {"71422B", 1, [](Sum& n) { n.GetCombineChannels(); }, {"SOUR1:COMB:FEED?"},
       {{Info, "OutputChannelSumModulation.GetCombineChannels()"}, {Info, "  Returned: value=Channel1"}}},
      {"STU71312A", 1, [](Sum& n) { n.SetSource(ModulationSource::Channel2); }, {"SOUR1:SUM:SOUR CH2"},
       {{Info, "OutputChannelSumModulation.SetSource(value=Channel2)"}}},
      {"71411B", 1, [](Sum& n) { n.SetSource(ModulationSource::External); }, {"SOUR1:SUM:SOUR EXT"},
       {{Info, "OutputChannelSumModulation.SetSource(value=External)"}}},
      {"71422B", 2, [](Sum& n) { n.SetEnabled(true); }, {"SOUR2:SUM:STAT 1"},
       {{Info, "OutputChannelSumModulation.SetEnabled(value=True)"}}},
      {"71422B", 1, [](Sum& n) { n.GetInternalFunction(); }, {"SOUR1:SUM:INT:FUNC?"},
       {{Info, "OutputChannelSumModulation.GetInternalFunction()"}, {Info, "  Returned: value=ARB"}}},
      // A never-set simulated source reads Channel1, so the first setting switches.
      {"71409B", 1, [](Sum& n) { n.SetInternalFunction(Waveform::PRBS); },
       {"SOUR1:SUM:SOUR?", "SOUR1:SUM:SOUR INT", "SOUR1:SUM:INT:FUNC PRBS"},
       {{Info, "OutputChannelSumModulation.SetInternalFunction(value=PRBS)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=Channel1"},
        {Info, "OutputChannelSumModulation.SetSource(value=Internal)"}}},
      {"71822A", 2, [](Sum& n) { n.SetInternalFrequency(MaxMinDef::Maximum); },
       {"SOUR2:SUM:SOUR?", "SOUR2:SUM:SOUR INT", "SOUR2:SUM:INT:FREQ MAX"},
       {{Info, "OutputChannelSumModulation.SetInternalFrequency(intFrequency=Maximum)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=Channel1"},
        {Info, "OutputChannelSumModulation.SetSource(value=Internal)"}}},
  });
}

// Every refusal logs the entry line. Only a model gate adds an Error line; a value rule throws
// InvalidArgument with no Error trace and sends nothing.
TEST_F(OutputChannelSumModulationTest, Refusals) {
  // Gates are set per model and per operation: 71110A lacks enabled and internal frequency, and
  // 71120A lacks channel combining and depth. A Default depth query on 71120A still reports not
  // supported, because the gate comes first. User is not accepted as an internal function on
  // 71422B, and External is refused as a source on both STU models, though 71411B sends it.
  Run({
      {"71120A", 1, [](Sum& n) { n.SetCombineChannels(Combine::Channel1); }, {},
       {{Info, "OutputChannelSumModulation.SetCombineChannels(value=Channel1)"},
        {Error, "  Operation is not supported for model 71120A in SetCombineChannels"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetCombineChannels")},
      {"71110A", 1, [](Sum& n) { n.GetEnabled(); }, {},
       {{Info, "OutputChannelSumModulation.GetEnabled()"},
        {Error, "  Operation is not supported for model 71110A in GetEnabled"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetEnabled")},
      {"71110A", 1, [](Sum& n) { n.SetInternalFrequency(1000.0); }, {},
       {{Info, "OutputChannelSumModulation.SetInternalFrequency(value=1000)"},
        {Error, "  Operation is not supported for model 71110A in SetInternalFrequency"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SetInternalFrequency")},
      {"71120A", 1, [](Sum& n) { n.GetInternalDepth(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelSumModulation.GetInternalDepth(intDepth=Default)"},
        {Error, "  Operation is not supported for model 71120A in GetInternalDepth"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in GetInternalDepth")},
      // Refused before the switch: nothing is asked or sent.
      {"71422B", 1, [](Sum& n) { n.SetInternalFunction(Waveform::User); }, {},
       {{Info, "OutputChannelSumModulation.SetInternalFunction(value=User)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71311A", 1, [](Sum& n) { n.SetSource(ModulationSource::External); }, {},
       {{Info, "OutputChannelSumModulation.SetSource(value=External)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71312A", 1, [](Sum& n) { n.SetSource(ModulationSource::External); }, {},
       {{Info, "OutputChannelSumModulation.SetSource(value=External)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

TEST_F(OutputChannelSumModulationTest, SimulatedSwitchHappensOnceThenTheSourceReadsInternal) {
  Simulate("71809A");
  auto& sum = NodeOf(1);
  sum.SetInternalFrequency(1000.0);
  // The source is queried again on this second call, but it now reads Internal, so no SOUR INT
  // goes out before FREQ 2000.
  sum.SetInternalFrequency(2000.0);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:SUM:SOUR?", "SOUR1:SUM:SOUR INT", "SOUR1:SUM:INT:FREQ 1000", "SOUR1:SUM:SOUR?",
                               "SOUR1:SUM:INT:FREQ 2000"}));
  // Reading back Internal shows that the switch changed the simulated state, not just the sent
  // text.
  EXPECT_EQ(sum.GetSource(), ModulationSource::Internal);
  // The other channel keeps its own source.
  Clear();
  // After Clear the recorded commands start afresh. Channel 2 never had its source switched, so
  // its first internal function setting queries the source and switches on its own, and Square
  // goes out as SQU.
  NodeOf(2).SetInternalFunction(Waveform::Square);
  EXPECT_EQ(Commands(), (Texts{"SOUR2:SUM:SOUR?", "SOUR2:SUM:SOUR INT", "SOUR2:SUM:INT:FUNC SQU"}));
}

// A value without keyword fails in its conversion after the switch, which stays.
TEST_F(OutputChannelSumModulationTest, KeywordFailureAfterTheSwitchKeepsTheSwitch) {
  Simulate("71422B");
  // The cast value has no keyword. The source query and the switch are already sent when the
  // conversion throws, and nothing undoes them.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { NodeOf(1).SetInternalFunction(static_cast<Waveform>(42)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::Waveform', value = 42");
  EXPECT_EQ(Commands(), (Texts{"SOUR1:SUM:SOUR?", "SOUR1:SUM:SOUR INT"}));
  Clear();
  // Channel 1 now reads Internal from the first call, so only the source query goes out before the
  // limit keyword conversion throws. The message text is asserted exactly as the driver forms it.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { NodeOf(1).SetInternalFrequency(static_cast<MaxMinDef>(7)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::MaxMinDef', value = Minimum|Default|4");
  // No SOUR INT appears, which shows the source read back Internal: the first failed call kept its
  // switch.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:SUM:SOUR?"}));
}

}  // namespace
}  // namespace Morvane::Orvix
