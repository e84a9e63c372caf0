// A channel's burst: bare and channel forms, the angle unit shared by the instrument, the
// per-model Default and unit rules, and the keyword form of the Default emulation.

#include "driver/features/sweep/SweepNodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Seconds = std::chrono::duration<double>;

// Fixture for a channel's burst node. The rows take the node as Node, the type the overridden
// NodeOf returns.
class OutputChannelBurstTest : public NodeCaseTest<OrvixOutputChannelBurstImplSuper> {
 protected:
  // The burst node comes from the channel, and its pointer is dereferenced without a check.
  Node& NodeOf(int n) override { return *Channel(n).GetBurstNode(); }
};

// 71110A and 71120A use the bare BURS form on either channel; the other models prefix SOURn. The
// phase unit goes out as UNIT:ANGL with no channel prefix on every model, including channel 2
// rows. Periods are chrono seconds and are traced with an s suffix. In simulation the getters
// report zero, False, Inverted for gate polarity, Gated for mode and Default for the phase unit.
TEST_F(OutputChannelBurstTest, CommandsAndTraces) {
  Run({
      {"71422B", 2, [](Node& b) { b.SetNumberOfCyclesInfinity(); }, {"SOUR2:BURS:NCYC INF"},
       {{Info, "OutputChannelBurst.SetNumberOfCyclesInfinity()"}}},
      {"71110A", 1, [](Node& b) { b.SetNumberOfCyclesInfinity(); }, {"BURS:NCYC INF"},
       {{Info, "OutputChannelBurst.SetNumberOfCyclesInfinity()"}}},
      {"71422B", 1, [](Node& b) { b.SetInternalPeriod(Seconds(0.01)); }, {"SOUR1:BURS:INT:PER 0.01"},
       {{Info, "OutputChannelBurst.SetInternalPeriod(value=0.01s)"}}},
      {"71120A", 2, [](Node& b) { b.SetInternalPeriod(MaxMinDef::Maximum); }, {"BURS:INT:PER MAX"},
       {{Info, "OutputChannelBurst.SetInternalPeriod(intPeriod=Maximum)"}}},
      {"STU71312A", 1, [](Node& b) { b.SetInternalPeriod(MaxMinDef::Default); }, {"SOUR1:BURS:INT:PER DEF"},
       {{Info, "OutputChannelBurst.SetInternalPeriod(intPeriod=Default)"}}},
      // Default in simulation: the query with "DEF", no set.
      {"STU71312A", 1, [](Node& b) { b.GetInternalPeriod(MaxMinDef::Default); }, {"SOUR1:BURS:INT:PER? DEF"},
       {{Info, "OutputChannelBurst.GetInternalPeriod(intPeriod=Default)"}, {Info, "  Returned: ret=0s"}}},
      {"71422B", 2, [](Node& b) { b.GetInternalPeriod(); }, {"SOUR2:BURS:INT:PER?"},
       {{Info, "OutputChannelBurst.GetInternalPeriod()"}, {Info, "  Returned: value=0s"}}},
      {"STU71311A", 2, [](Node& b) { b.GetPhase(MaxMinDef::Default); }, {"SOUR2:BURS:PHAS? DEF"},
       {{Info, "OutputChannelBurst.GetPhase(phase=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71110A", 1, [](Node& b) { b.GetPhase(MaxMinDef::Minimum); }, {"BURS:PHAS? MIN"},
       {{Info, "OutputChannelBurst.GetPhase(phase=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 2, [](Node& b) { b.SetPhase(90.0); }, {"SOUR2:BURS:PHAS 90"},
       {{Info, "OutputChannelBurst.SetPhase(value=90)"}}},
      {"71422B", 2, [](Node& b) { b.SetNumberOfCycles(5.0); }, {"SOUR2:BURS:NCYC 5"},
       {{Info, "OutputChannelBurst.SetNumberOfCycles(value=5)"}}},
      {"71422B", 1, [](Node& b) { b.GetNumberOfCycles(MaxMinDef::Maximum); }, {"SOUR1:BURS:NCYC? MAX"},
       {{Info, "OutputChannelBurst.GetNumberOfCycles(noOfCycles=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 1, [](Node& b) { b.SetEnabled(true); }, {"BURS:STAT 1"},
       {{Info, "OutputChannelBurst.SetEnabled(value=True)"}}},
      {"71422B", 2, [](Node& b) { b.GetEnabled(); }, {"SOUR2:BURS:STAT?"},
       {{Info, "OutputChannelBurst.GetEnabled()"}, {Info, "  Returned: value=False"}}},
      {"71422B", 1, [](Node& b) { b.SetGatePolarity(BurstGatePolarity::Normal); }, {"SOUR1:BURS:GATE:POL NORM"},
       {{Info, "OutputChannelBurst.SetGatePolarity(value=Normal)"}}},
      {"71110A", 2, [](Node& b) { b.GetGatePolarity(); }, {"BURS:GATE:POL?"},
       {{Info, "OutputChannelBurst.GetGatePolarity()"}, {Info, "  Returned: value=Inverted"}}},
      {"71422B", 2, [](Node& b) { b.SetPhaseUnit(AngleUnits::Radian); }, {"UNIT:ANGL RAD"},
       {{Info, "OutputChannelBurst.SetPhaseUnit(value=Radian)"}}},
      {"71421A", 1, [](Node& b) { b.SetPhaseUnit(AngleUnits::Second); }, {"UNIT:ANGL SEC"},
       {{Info, "OutputChannelBurst.SetPhaseUnit(value=Second)"}}},
      {"71110A", 1, [](Node& b) { b.SetPhaseUnit(AngleUnits::Degree); }, {"UNIT:ANGL DEG"},
       {{Info, "OutputChannelBurst.SetPhaseUnit(value=Degree)"}}},
      {"71110A", 1, [](Node& b) { b.GetPhaseUnit(); }, {"UNIT:ANGL?"},
       {{Info, "OutputChannelBurst.GetPhaseUnit()"}, {Info, "  Returned: value=Default"}}},
      {"71110A", 1, [](Node& b) { b.SetMode(BurstMode::Triggered); }, {"BURS:MODE TRIG"},
       {{Info, "OutputChannelBurst.SetMode(value=Triggered)"}}},
      {"71422B", 2, [](Node& b) { b.GetMode(); }, {"SOUR2:BURS:MODE?"},
       {{Info, "OutputChannelBurst.GetMode()"}, {Info, "  Returned: value=Gated"}}},
  });
}

// Every refusal here is a value rule: InvalidArgument, no Error trace and no command. Two message
// texts occur. Number of cycles and phase unit refuse with "Invalid Parameter", while Default for
// period and phase refuses with "Invalid Argument". Second is taken as a unit by 71421A but not by
// 71110A. Sample is refused on STU71311A and Default on 71120A.
TEST_F(OutputChannelBurstTest, Refusals) {
  Run({
      {"STU71312A", 2, [](Node& b) { b.SetNumberOfCycles(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelBurst.SetNumberOfCycles(noOfCycles=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Parameter")},
      {"71422B", 2, [](Node& b) { b.GetNumberOfCycles(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelBurst.GetNumberOfCycles(noOfCycles=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Parameter")},
      {"STU71311A", 2, [](Node& b) { b.SetPhaseUnit(AngleUnits::Sample); }, {},
       {{Info, "OutputChannelBurst.SetPhaseUnit(value=Sample)"}},
       {}, Refused<InvalidArgument>("Invalid Parameter")},
      {"71110A", 2, [](Node& b) { b.SetPhaseUnit(AngleUnits::Second); }, {},
       {{Info, "OutputChannelBurst.SetPhaseUnit(value=Second)"}},
       {}, Refused<InvalidArgument>("Invalid Parameter")},
      {"71120A", 2, [](Node& b) { b.SetPhaseUnit(AngleUnits::Default); }, {},
       {{Info, "OutputChannelBurst.SetPhaseUnit(value=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Parameter")},
      {"71422B", 2, [](Node& b) { b.GetInternalPeriod(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelBurst.GetInternalPeriod(intPeriod=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 2, [](Node& b) { b.SetPhase(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelBurst.SetPhase(phase=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

// On an instrument, a Default get first runs the node's own Default setter, whose trace line
// appears between the get's call line and its return line. It then queries and parses the answer,
// so +1.0E-02 becomes 0.01 s.
TEST_F(OutputChannelBurstTest, DefaultQueryOnAnInstrumentSetsTheDefaultFirst) {
  Instrument("STU71312A");
  Answer("+1.0E-02");
  EXPECT_EQ(NodeOf(1).GetInternalPeriod(MaxMinDef::Default), Seconds(0.01));
  // The DEF set is written before the query, so the reading follows it.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:BURS:INT:PER DEF", "SOUR1:BURS:INT:PER?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelBurst.GetInternalPeriod(intPeriod=Default)"},
                            {Info, "OutputChannelBurst.SetInternalPeriod(intPeriod=Default)"},
                            {Info, "  Returned: ret=0.01s"}}));
}

// Once an endless burst is set, the number-of-cycles getter throws from its number conversion
// instead of returning a count. An endless burst therefore cannot be read back through this
// getter.
TEST_F(OutputChannelBurstTest, NoGetterReportsAnEndlessBurst) {
  Simulate("71422B");
  NodeOf(1).SetNumberOfCyclesInfinity();
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { NodeOf(1).GetNumberOfCycles(); }), "invalid stod argument");
}

// With the status check on, keyword conversion comes first. A reply that matches no keyword, here
// in lower case, throws before any status query is sent.
TEST_F(OutputChannelBurstTest, KeywordsAreConvertedBeforeTheStatusCheck) {
  Instrument("71422B", ", QueryInstrStatus=true");
  Answer("gat");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { NodeOf(1).GetMode(); }),
            "Invalid string value 'gat' for enumeration 'enum Morvane::Orvix::BurstMode'");
  // Only the mode query went out; no *ESR? followed it.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:BURS:MODE?"}));
  // A value without keyword fails before anything is written.
  Clear();
  // A BurstMode value with no keyword throws during conversion, before the setter writes anything.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { NodeOf(1).SetMode(static_cast<BurstMode>(2)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::BurstMode', value = 2");
  EXPECT_TRUE(Commands().empty());
}

// In simulation, a unit set through channel 2 reads back through channel 1, which matches the
// command carrying no channel prefix.
TEST_F(OutputChannelBurstTest, PhaseUnitIsSharedByTheChannels) {
  Simulate("71422B");
  NodeOf(2).SetPhaseUnit(AngleUnits::Radian);
  EXPECT_EQ(NodeOf(1).GetPhaseUnit(), AngleUnits::Radian);
}

}  // namespace
}  // namespace Morvane::Orvix
