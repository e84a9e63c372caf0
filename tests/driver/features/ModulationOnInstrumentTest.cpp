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

class ModulationOnInstrumentTest : public NodeTest {};

struct InstrumentCase {
  const char* model;
  const char* options;  // appended to the session options
  std::function<void(OrvixOutputChannelImpl& channel1, OrvixOutputChannelImpl& channel2)> call;
  std::vector<const char*> answers;
  Texts commands;
  Lines calls;
};

const char* const kStatus = ", QueryInstrStatus=true";

TEST_F(ModulationOnInstrumentTest, DefaultEmulationSwitchAndAnswers) {
  const InstrumentCase cases[] = {
      // Default emulation: the node's own setter with Default, then the query without argument.
      {"STU71311A", "", [](auto& c1, auto&) { c1.GetAMNode()->GetDepth(MaxMinDef::Default); }, {"+8.0E+01"},
       {"SOUR1:AM:DEPT DEF", "SOUR1:AM:DEPT?"},
       {{Info, "OutputChannelAM.GetDepth(depth=Default)"},
        {Info, "OutputChannelAM.SetDepth(depth=Default)"},
        {Info, "  Returned: ret=80"}}},
      {"71422B", "", [](auto& c1, auto&) { c1.GetAMNode()->GetInternalFrequency(MaxMinDef::Default); }, {"100"},
       {"SOUR1:AM:INT:FREQ DEF", "SOUR1:AM:INT:FREQ?"},
       {{Info, "OutputChannelAM.GetInternalFrequency(intFrequency=Default)"},
        {Info, "OutputChannelAM.SetInternalFrequency(intFrequency=Default)"},
        {Info, "  Returned: ret=100"}}},
      {"71809A", "", [](auto& c1, auto&) { c1.GetBPSKNode()->GetInternalRate(MaxMinDef::Default); }, {"10"},
       {"SOUR1:BPSK:INT:RATE DEF", "SOUR1:BPSK:INT:RATE?"},
       {{Info, "OutputChannelBPSK.GetInternalRate(intRate=Default)"},
        {Info, "OutputChannelBPSK.SetInternalRate(intRate=Default)"},
        {Info, "  Returned: ret=10"}}},
      {"71422B", "", [](auto&, auto& c2) { c2.GetFMNode()->GetDeviation(MaxMinDef::Default); }, {"+1.0E+02"},
       {"SOUR2:FM:DEV DEF", "SOUR2:FM:DEV?"},
       {{Info, "OutputChannelFM.GetDeviation(deviation=Default)"},
        {Info, "OutputChannelFM.SetDeviation(deviation=Default)"},
        {Info, "  Returned: ret=100"}}},
      {"STU71312A", "", [](auto&, auto& c2) { c2.GetFSKNode()->GetInternalRate(MaxMinDef::Default); }, {"10"},
       {"SOUR2:FSK:INT:RATE DEF", "SOUR2:FSK:INT:RATE?"},
       {{Info, "OutputChannelFSK.GetInternalRate(intRate=Default)"},
        {Info, "OutputChannelFSK.SetInternalRate(intRate=Default)"},
        {Info, "  Returned: ret=10"}}},
      {"71422B", "", [](auto& c1, auto&) { c1.GetFSKNode()->GetFrequency(MaxMinDef::Default); }, {"100"},
       {"SOUR1:FSK:FREQ DEF", "SOUR1:FSK:FREQ?"},
       {{Info, "OutputChannelFSK.GetFrequency(frequency=Default)"},
        {Info, "OutputChannelFSK.SetFrequency(frequency=Default)"},
        {Info, "  Returned: ret=100"}}},
      {"71422B", "", [](auto&, auto& c2) { c2.GetPMNode()->GetDeviation(MaxMinDef::Default); }, {"180"},
       {"SOUR2:PM:DEV DEF", "SOUR2:PM:DEV?"},
       {{Info, "OutputChannelPM.GetDeviation(deviation=Default)"},
        {Info, "OutputChannelPM.SetDeviation(deviation=Default)"},
        {Info, "  Returned: ret=180"}}},
      {"71422B", "", [](auto&, auto& c2) { c2.GetPhaseLockNode()->GetPhase(MaxMinDef::Default); }, {"0"},
       {"SOUR2:PHAS DEF", "SOUR2:PHAS?"},
       {{Info, "OutputChannelPhaseLock.GetPhase(phase=Default)"},
        {Info, "OutputChannelPhaseLock.SetPhase(phase=Default)"},
        {Info, "  Returned: ret=0e+00"}}},
      {"71809A", "", [](auto& c1, auto&) { c1.GetPWMNode()->GetDeviationDutyCycle(MaxMinDef::Default); }, {"1"},
       {"SOUR1:PWM:DEV:DCYC DEF", "SOUR1:PWM:DEV:DCYC?"},
       {{Info, "OutputChannelPWM.GetDeviationDutyCycle(deviationDCycle=Default)"},
        {Info, "OutputChannelPWM.SetDeviationDutyCycle(deviationDCycle=Default)"},
        {Info, "  Returned: ret=1"}}},
      {"71422B", "", [](auto& c1, auto&) { c1.GetPWMNode()->GetDeviation(MaxMinDef::Default); }, {"+1.000000000000000E-04"},
       {"SOUR1:PWM:DEV DEF", "SOUR1:PWM:DEV?"},
       {{Info, "OutputChannelPWM.GetDeviation(deviation=Default)"},
        {Info, "OutputChannelPWM.SetDeviation(deviation=Default)"},
        {Info, "  Returned: ret=0.0001s"}}},
      {"71809A", "", [](auto& c1, auto&) { c1.GetSumModulationNode()->GetInternalDepth(MaxMinDef::Default); }, {"20"},
       {"SOUR1:SUM:AMPL DEF", "SOUR1:SUM:AMPL?"},
       {{Info, "OutputChannelSumModulation.GetInternalDepth(intDepth=Default)"},
        {Info, "OutputChannelSumModulation.SetInternalDepth(intDepth=Default)"},
        {Info, "  Returned: ret=20"}}},
      // The sum node's Default frequency switches the source inside its nested set.
      {"71809A", "", [](auto& c1, auto&) { c1.GetSumModulationNode()->GetInternalFrequency(MaxMinDef::Default); },
       {"EXT", "100"},
       {"SOUR1:SUM:SOUR?", "SOUR1:SUM:SOUR INT", "SOUR1:SUM:INT:FREQ DEF", "SOUR1:SUM:INT:FREQ?"},
       {{Info, "OutputChannelSumModulation.GetInternalFrequency(intFrequency=Default)"},
        {Info, "OutputChannelSumModulation.SetInternalFrequency(intFrequency=Default)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=External"},
        {Info, "OutputChannelSumModulation.SetSource(value=Internal)"},
        {Info, "  Returned: ret=100"}}},
      // The switch follows what the instrument reports; nothing is cached.
      {"71822A", "", [](auto&, auto& c2) { c2.GetSumModulationNode()->SetInternalFrequency(1000.0); }, {"EXT"},
       {"SOUR2:SUM:SOUR?", "SOUR2:SUM:SOUR INT", "SOUR2:SUM:INT:FREQ 1000"},
       {{Info, "OutputChannelSumModulation.SetInternalFrequency(value=1000)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=External"},
        {Info, "OutputChannelSumModulation.SetSource(value=Internal)"}}},
      {"71822A", "", [](auto&, auto& c2) { c2.GetSumModulationNode()->SetInternalFrequency(1000.0); }, {"INT"},
       {"SOUR2:SUM:SOUR?", "SOUR2:SUM:INT:FREQ 1000"},
       {{Info, "OutputChannelSumModulation.SetInternalFrequency(value=1000)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=Internal"}}},
      {"71822A", "", [](auto& c1, auto&) { c1.GetSumModulationNode()->SetInternalDepth(20.0); }, {},
       {"SOUR1:SUM:AMPL 20"}, {{Info, "OutputChannelSumModulation.SetInternalDepth(value=20)"}}},
      // Status checks: after each exchange of the outer and of the nested operations.
      {"STU71311A", kStatus, [](auto& c1, auto&) { c1.GetAMNode()->GetDepth(MaxMinDef::Default); }, {"0", "80", "0"},
       {"SOUR1:AM:DEPT DEF", "*ESR?", "SOUR1:AM:DEPT?", "*ESR?"},
       {{Info, "OutputChannelAM.GetDepth(depth=Default)"},
        {Info, "OutputChannelAM.SetDepth(depth=Default)"},
        {Info, "  Returned: ret=80"}}},
      {"71409B", kStatus, [](auto& c1, auto&) { c1.GetSumModulationNode()->SetInternalFunction(Waveform::PRBS); },
       {"CH2", "0", "0", "0"},
       {"SOUR1:SUM:SOUR?", "*ESR?", "SOUR1:SUM:SOUR INT", "*ESR?", "SOUR1:SUM:INT:FUNC PRBS", "*ESR?"},
       {{Info, "OutputChannelSumModulation.SetInternalFunction(value=PRBS)"},
        {Info, "OutputChannelSumModulation.GetSource()"},
        {Info, "  Returned: value=Channel2"},
        {Info, "OutputChannelSumModulation.SetSource(value=Internal)"}}},
      // Parsed answers.
      {"71110A", "", [](auto& c1, auto&) { c1.GetPWMNode()->GetDeviation(); }, {"+1.000000000000000E-04"}, {"PWM:DEV?"},
       {{Info, "OutputChannelPWM.GetDeviation()"}, {Info, "  Returned: value=0.0001s"}}},
      {"71120A", "", [](auto& c1, auto&) { c1.GetPulseNode()->GetPeriod(MaxMinDef::Minimum); }, {"+2.5E-03"},
       {"PULS:PER? MIN"}, {{Info, "OutputChannelPulse.GetPeriod(period=Minimum)"}, {Info, "  Returned: ret=0.0025s"}}},
      {"71421A", "", [](auto&, auto& c2) { c2.GetPhaseLockNode()->GetPhaseUnit(); }, {"RAD"}, {"UNIT:ANGL?"},
       {{Info, "OutputChannelPhaseLock.GetPhaseUnit()"}, {Info, "  Returned: value=Radian"}}},
      {"71422B", "", [](auto& c1, auto&) { c1.GetSumModulationNode()->GetCombineChannels(); }, {"NONE"},
       {"SOUR1:COMB:FEED?"},
       {{Info, "OutputChannelSumModulation.GetCombineChannels()"}, {Info, "  Returned: value=None"}}},
      {"71409B", "", [](auto& c1, auto&) { c1.GetFSKNode()->GetSource(); }, {"CH2"}, {"SOUR1:FSK:SOUR?"},
       {{Info, "OutputChannelFSK.GetSource()"}, {Info, "  Returned: value=Channel2"}}},
  };
  for (const auto& c : cases) {
    Instrument(c.model, c.options);
    for (const char* answer : c.answers) Answer(answer);
    c.call(Channel(1), Channel(2));
    EXPECT_EQ(Commands(), c.commands) << c.model << ": " << c.calls.front().second;
    EXPECT_EQ(Calls(), c.calls) << c.model << ": " << c.calls.front().second;
    TearDown();
  }
}

// A failed nested operation ends the outer one before its own command; a switch already made stays.
TEST_F(ModulationOnInstrumentTest, SumSwitchFailuresEndTheSetting) {
  Instrument("71809A");
  Answer("FOO");
  auto& sum = *Channel(1).GetSumModulationNode();
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { sum.SetInternalFrequency(1000.0); }),
            "Invalid string value 'FOO' for enumeration 'enum Morvane::Orvix::ModulationSource'");
  EXPECT_EQ(Commands(), (Texts{"SOUR1:SUM:SOUR?"}));
  TearDown();

  Instrument("71809A", kStatus);
  for (const char* answer : {"EXT", "0", "16"}) Answer(answer);
  auto& switched = *Channel(1).GetSumModulationNode();
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { switched.SetInternalFunction(Waveform::Square); }),
            "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  EXPECT_EQ(Commands(), (Texts{"SOUR1:SUM:SOUR?", "*ESR?", "SOUR1:SUM:SOUR INT", "*ESR?"}));
}

// Outside simulation a refused Default of the getter is refused before its nested set.
TEST_F(ModulationOnInstrumentTest, RefusedDefaultSendsNothingOnAnInstrument) {
  Instrument("71422B");
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Channel(1).GetAMNode()->GetDepth(MaxMinDef::Default); }),
            "Invalid Argument");
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Channel(2).GetFSKNode()->GetInternalRate(MaxMinDef::Default); }),
            "Invalid Argument");
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelAM.GetDepth(depth=Default)"},
                            {Info, "OutputChannelFSK.GetInternalRate(intRate=Default)"}}));
}

}  // namespace
}  // namespace Morvane::Orvix
