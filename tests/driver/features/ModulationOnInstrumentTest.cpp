// The modulation nodes on the scripted instrument, for what simulation cannot show: the Default
// emulation (set, then query), the sum node's source switch by what the instrument reports, the
// status check of nested operations and parsed answers.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/features/channel/ChannelNodes.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Seconds = std::chrono::duration<double>;

// The fixture adds nothing of its own: each row goes through the inherited Run, and the single
// tests below open their own sessions with Instrument, script the replies with Answer, and then
// read back Commands and Calls.
class ModulationOnInstrumentTest : public ChannelCaseTest {};

// Appended to the session options. With it, every exchange is followed by "*ESR?", and each of
// these takes one scripted answer. "0" lets the call go on, while "16" makes it throw "Instrument
// error detected", as the last test shows.
const char* const kStatus = ", QueryInstrStatus=true";

// A getter called with MaxMinDef::Default has no query form of its own. It first runs the node's
// setter with Default, which is traced as a nested line and sends "DEF". It then queries without
// an argument, and only the outer getter traces the Returned value.
TEST_F(ModulationOnInstrumentTest, DefaultEmulationSwitchAndAnswers) {
  // Each row holds the model, the channel, the call, the expected commands, the expected call
  // lines and the scripted answers, which are used up in the order the queries are sent. The
  // traced value is parsed from the answer: "+8.0E+01" is returned as ret=80, and
  // "+1.000000000000000E-04" is traced as 0.0001s. In the sum rows the source query comes first.
  // "EXT" or "CH2" adds "SOUR INT" before the node's own command, and "INT" leaves the switch out.
  // With the status option, an "*ESR?" follows every command, both the nested ones and the outer
  // one.
  Run({
      // Default emulation: the node's own setter with Default, then the query without argument.
      {"STU71311A", 1, [](Chan& c1) { c1.GetAMNode()->GetDepth(MaxMinDef::Default); },
       {"SOUR1:AM:DEPT DEF", "SOUR1:AM:DEPT?"},
       {{Info, "OutputChannelAM.GetDepth(depth=Default)"},
        {Info, "OutputChannelAM.SetDepth(depth=Default)"},
        {Info, "  Returned: ret=80"}},
       {"+8.0E+01"}},
      {"71422B", 1, [](Chan& c1) { c1.GetAMNode()->GetInternalFrequency(MaxMinDef::Default); },
       {"SOUR1:AM:INT:FREQ DEF", "SOUR1:AM:INT:FREQ?"},
       {{Info, "OutputChannelAM.GetInternalFrequency(intFrequency=Default)"},
        {Info, "OutputChannelAM.SetInternalFrequency(intFrequency=Default)"},
        {Info, "  Returned: ret=100"}},
       {"100"}},
      {"71809A", 1, [](Chan& c1) { c1.GetBPSKNode()->GetInternalRate(MaxMinDef::Default); },
       {"SOUR1:BPSK:INT:RATE DEF", "SOUR1:BPSK:INT:RATE?"},
       {{Info, "OutputChannelBPSK.GetInternalRate(intRate=Default)"},
        {Info, "OutputChannelBPSK.SetInternalRate(intRate=Default)"},
        {Info, "  Returned: ret=10"}},
       {"10"}},
      {"71422B", 2, [](Chan& c2) { c2.GetFMNode()->GetDeviation(MaxMinDef::Default); },
       {"SOUR2:FM:DEV DEF", "SOUR2:FM:DEV?"},
       {{Info, "OutputChannelFM.GetDeviation(deviation=Default)"},
        {Info, "OutputChannelFM.SetDeviation(deviation=Default)"},
        {Info, "  Returned: ret=100"}},
       {"+1.0E+02"}},
      {"STU71312A", 2, [](Chan& c2) { c2.GetFSKNode()->GetInternalRate(MaxMinDef::Default); },
       {"SOUR2:FSK:INT:RATE DEF", "SOUR2:FSK:INT:RATE?"},
       {{Info, "OutputChannelFSK.GetInternalRate(intRate=Default)"},
        {Info, "OutputChannelFSK.SetInternalRate(intRate=Default)"},
        {Info, "  Returned: ret=10"}},
       {"10"}},
      {"71422B", 1, [](Chan& c1) { c1.GetFSKNode()->GetFrequency(MaxMinDef::Default); },
       {"SOUR1:FSK:FREQ DEF", "SOUR1:FSK:FREQ?"},
       {{Info, "OutputChannelFSK.GetFrequency(frequency=Default)"},
        {Info, "OutputChannelFSK.SetFrequency(frequency=Default)"},
        {Info, "  Returned: ret=100"}},
       {"100"}},
      {"71422B", 2, [](Chan& c2) { c2.GetPMNode()->GetDeviation(MaxMinDef::Default); },
       {"SOUR2:PM:DEV DEF", "SOUR2:PM:DEV?"},
       {{Info, "OutputChannelPM.GetDeviation(deviation=Default)"},
        {Info, "OutputChannelPM.SetDeviation(deviation=Default)"},
        {Info, "  Returned: ret=180"}},
       {"180"}},
      {"71422B", 2, [](Chan& c2) { c2.GetPhaseLockNode()->GetPhase(MaxMinDef::Default); },
       {"SOUR2:PHAS DEF", "SOUR2:PHAS?"},
       {{Info, "OutputChannelPhaseLock.GetPhase(phase=Default)"},
        {Info, "OutputChannelPhaseLock.SetPhase(phase=Default)"},
        {Info, "  Returned: ret=0e+00"}},
       {"0"}},
      {"71809A", 1, [](Chan& c1) { c1.GetPWMNode()->GetDeviationDutyCycle(MaxMinDef::Default); },
       {"SOUR1:PWM:DEV:DCYC DEF", "SOUR1:PWM:DEV:DCYC?"},
       {{Info, "OutputChannelPWM.GetDeviationDutyCycle(deviationDCycle=Default)"},
        {Info, "OutputChannelPWM.SetDeviationDutyCycle(deviationDCycle=Default)"},
        {Info, "  Returned: ret=1"}},
       {"1"}},
      {"71422B", 1, [](Chan& c1) { c1.GetPWMNode()->GetDeviation(MaxMinDef::Default); },
       {"SOUR1:PWM:DEV DEF", "SOUR1:PWM:DEV?"},
       {{Info, "OutputChannelPWM.GetDeviation(deviation=Default)"},
        {Info, "OutputChannelPWM.SetDeviation(deviation=Default)"},
        {Info, "  Returned: ret=0.0001s"}},
       {"+1.000000000000000E-04"}},
      {"71809A", 1, [](Chan& c1) { c1.GetSumModulationNode()->GetInternalDepth(MaxMinDef::Default); },
       {"SOUR1:SUM:AMPL DEF", "SOUR1:SUM:AMPL?"},
       {{Info, "OutputChannelSumModulation.GetInternalDepth(intDepth=Default)"},
        {Info, "OutputChannelSumModulation.SetInternalDepth(intDepth=Default)"},
        {Info, "  Returned: ret=20"}},
       {"20"}},
      // The sum node's Default frequency switches the source inside its nested set.
      {"71809A", 1, [](Chan& c1) { c1.GetSumModulationNode()->GetInternalFrequency(MaxMinDef::Default); },
       {"SOUR1:SUM:SOUR?", "SOUR1:SUM:SOUR INT", "SOUR1:SUM:INT:FREQ DEF", "SOUR1:SUM:INT:FREQ?"},
       {{Info, "OutputChannelSumModulation.GetInternalFrequency(intFrequency=Default)"},
        {Info, "OutputChannelSumModulation.SetInternalFrequency(intFrequency=Default)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=External"},
        {Info, "OutputChannelSumModulation.SetSource(value=Internal)"},
        {Info, "  Returned: ret=100"}},
       {"EXT", "100"}},
      // The switch follows what the instrument reports; nothing is cached.
      {"71822A", 2, [](Chan& c2) { c2.GetSumModulationNode()->SetInternalFrequency(1000.0); },
       {"SOUR2:SUM:SOUR?", "SOUR2:SUM:SOUR INT", "SOUR2:SUM:INT:FREQ 1000"},
       {{Info, "OutputChannelSumModulation.SetInternalFrequency(value=1000)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=External"},
        {Info, "OutputChannelSumModulation.SetSource(value=Internal)"}},
       {"EXT"}},
      {"71822A", 2, [](Chan& c2) { c2.GetSumModulationNode()->SetInternalFrequency(1000.0); },
       {"SOUR2:SUM:SOUR?", "SOUR2:SUM:INT:FREQ 1000"},
       {{Info, "OutputChannelSumModulation.SetInternalFrequency(value=1000)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=Internal"}},
       {"INT"}},
      {"71822A", 1, [](Chan& c1) { c1.GetSumModulationNode()->SetInternalDepth(20.0); },
       {"SOUR1:SUM:AMPL 20"},
       {{Info, "OutputChannelSumModulation.SetInternalDepth(value=20)"}},
       {}, {}, true},
      // Status checks: after each exchange of the outer and of the nested operations.
      {"STU71311A", 1, [](Chan& c1) { c1.GetAMNode()->GetDepth(MaxMinDef::Default); },
       {"SOUR1:AM:DEPT DEF", "*ESR?", "SOUR1:AM:DEPT?", "*ESR?"},
       {{Info, "OutputChannelAM.GetDepth(depth=Default)"},
        {Info, "OutputChannelAM.SetDepth(depth=Default)"},
        {Info, "  Returned: ret=80"}},
       {"0", "80", "0"}, {}, false, kStatus},
      {"71409B", 1, [](Chan& c1) { c1.GetSumModulationNode()->SetInternalFunction(Waveform::PRBS); },
       {"SOUR1:SUM:SOUR?", "*ESR?", "SOUR1:SUM:SOUR INT", "*ESR?", "SOUR1:SUM:INT:FUNC PRBS", "*ESR?"},
       {{Info, "OutputChannelSumModulation.SetInternalFunction(value=PRBS)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=Channel2"},
        {Info, "OutputChannelSumModulation.SetSource(value=Internal)"}},
       {"CH2", "0", "0", "0"}, {}, false, kStatus},
      // Parsed answers.
      {"71110A", 1, [](Chan& c1) { c1.GetPWMNode()->GetDeviation(); },
       {"PWM:DEV?"},
       {{Info, "OutputChannelPWM.GetDeviation()"}, {Info, "  Returned: value=0.0001s"}},
       {"+1.000000000000000E-04"}},
      {"71120A", 1, [](Chan& c1) { c1.GetPulseNode()->GetPeriod(MaxMinDef::Minimum); },
       {"PULS:PER? MIN"},
       {{Info, "OutputChannelPulse.GetPeriod(period=Minimum)"}, {Info, "  Returned: ret=0.0025s"}},
       {"+2.5E-03"}},
      {"71421A", 2, [](Chan& c2) { c2.GetPhaseLockNode()->GetPhaseUnit(); },
       {"UNIT:ANGL?"},
       {{Info, "OutputChannelPhaseLock.GetPhaseUnit()"}, {Info, "  Returned: value=Radian"}},
       {"RAD"}},
      {"71422B", 1, [](Chan& c1) { c1.GetSumModulationNode()->GetCombineChannels(); },
       {"SOUR1:COMB:FEED?"},
       {{Info, "OutputChannelSumModulation.GetCombineChannels()"}, {Info, "  Returned: value=None"}},
       {"NONE"}},
      {"71409B", 1, [](Chan& c1) { c1.GetFSKNode()->GetSource(); },
       {"SOUR1:FSK:SOUR?"},
       {{Info, "OutputChannelFSK.GetSource()"}, {Info, "  Returned: value=Channel2"}},
       {"CH2"}},
  });
}

// A failed nested operation ends the outer one before its own command; a switch already made stays.
TEST_F(ModulationOnInstrumentTest, SumSwitchFailuresEndTheSetting) {
  // No status option here, so the only scripted answer goes to the source query.
  Instrument("71809A");
  // "FOO" is no ModulationSource name, so parsing it throws inside the nested GetSource. Neither
  // the switch nor the frequency command is sent.
  Answer("FOO");
  auto& sum = *Channel(1).GetSumModulationNode();
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { sum.SetInternalFrequency(1000.0); }),
            "Invalid string value 'FOO' for enumeration 'enum Morvane::Orvix::ModulationSource'");
  EXPECT_EQ(Commands(), (Texts{"SOUR1:SUM:SOUR?"}));
  // The first session ends here, so that a second one can open with the status option.
  TearDown();

  // The status option is on here, so every command is followed by an "*ESR?".
  Instrument("71809A", kStatus);
  // "EXT" answers the source query and "0" answers its status check. "16" answers the check after
  // "SOUR1:SUM:SOUR INT", so the error is raised after the switch has already been sent.
  for (const char* answer : {"EXT", "0", "16"}) Answer(answer);
  auto& switched = *Channel(1).GetSumModulationNode();
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { switched.SetInternalFunction(Waveform::Square); }),
            "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  // The switch stays on the instrument. "SOUR1:SUM:INT:FUNC" is never sent, because the failed
  // status check of the nested set ends the outer call.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:SUM:SOUR?", "*ESR?", "SOUR1:SUM:SOUR INT", "*ESR?"}));
}

// Outside simulation a refused Default of the getter is refused before its nested set.
TEST_F(ModulationOnInstrumentTest, RefusedDefaultSendsNothingOnAnInstrument) {
  // Unlike the STU71311A and STU71312A rows above, which accept Default for the AM depth and the
  // FSK internal rate, the 71422B session refuses both before anything is sent.
  Instrument("71422B");
  // The refusal comes from the outer getter itself. The trace holds its call line but no nested
  // SetDepth line, so the nested set never runs.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Channel(1).GetAMNode()->GetDepth(MaxMinDef::Default); }),
            "Invalid Argument");
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Channel(2).GetFSKNode()->GetInternalRate(MaxMinDef::Default); }),
            "Invalid Argument");
  // Nothing reaches the instrument, and no error line is traced for either refusal. The only lines
  // are the two getter calls.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelAM.GetDepth(depth=Default)"},
                            {Info, "OutputChannelFSK.GetInternalRate(intRate=Default)"}}));
}

}  // namespace
}  // namespace Morvane::Orvix
