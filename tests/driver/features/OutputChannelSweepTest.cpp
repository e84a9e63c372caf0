// A channel's sweep and its frequency range: bare and channel forms, the gated hold and return
// times, the Default rules and the skip form of the Default emulation.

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

// Two fixtures share the case machinery. One drives the sweep node, the other the frequency range
// node reached through it.
class OutputChannelSweepTest : public NodeCaseTest<OrvixOutputChannelSweepImplSuper> {
 protected:
  Node& NodeOf(int n) override { return *Channel(n).GetSweepNode(); }
};

class OutputChannelSweepFrequencyTest : public NodeCaseTest<OrvixOutputChannelSweepFrequencyImplSuper> {
 protected:
  // The frequency node is reached through its channel's sweep node, which is its parent.
  Node& NodeOf(int n) override { return *Channel(n).GetSweepNode()->GetFrequencyNode(); }
};

TEST_F(OutputChannelSweepTest, CommandsAndTraces) {
  // 71110A and 71120A send bare SWE:... commands with no SOUR<n> prefix, even for channel 2, so
  // both their channels send identical text; the other models prefix SOUR<n>. A simulated Default
  // query sends the plain query without a limit keyword.
  Run({
      {"71422B", 1, [](Node& s) { s.SetHoldTime(Seconds(0.5)); }, {"SOUR1:SWE:HTIM 0.5"},
       {{Info, "OutputChannelSweep.SetHoldTime(value=0.5s)"}}},
      {"71410B", 1, [](Node& s) { s.SetHoldTime(MaxMinDef::Default); }, {"SOUR1:SWE:HTIM DEF"},
       {{Info, "OutputChannelSweep.SetHoldTime(holdTime=Default)"}}},
      {"STU71312A", 1, [](Node& s) { s.GetHoldTime(); }, {"SOUR1:SWE:HTIM?"},
       {{Info, "OutputChannelSweep.GetHoldTime()"}, {Info, "  Returned: value=0s"}}},
      {"71422B", 2, [](Node& s) { s.GetReturnTime(MaxMinDef::Maximum); }, {"SOUR2:SWE:RTIM? MAX"},
       {{Info, "OutputChannelSweep.GetReturnTime(returnTime=Maximum)"}, {Info, "  Returned: ret=0s"}}},
      {"71422B", 2, [](Node& s) { s.SetReturnTime(Seconds(2)); }, {"SOUR2:SWE:RTIM 2"},
       {{Info, "OutputChannelSweep.SetReturnTime(value=2s)"}}},
      {"71110A", 1, [](Node& s) { s.GetTime(MaxMinDef::Maximum); }, {"SWE:TIME? MAX"},
       {{Info, "OutputChannelSweep.GetTime(time=Maximum)"}, {Info, "  Returned: ret=0s"}}},
      {"71422B", 2, [](Node& s) { s.GetTime(MaxMinDef::Default); }, {"SOUR2:SWE:TIME?"},
       {{Info, "OutputChannelSweep.GetTime(time=Default)"}, {Info, "  Returned: ret=0s"}}},
      {"71120A", 2, [](Node& s) { s.SetTime(Seconds(0.25)); }, {"SWE:TIME 0.25"},
       {{Info, "OutputChannelSweep.SetTime(value=0.25s)"}}},
      {"71120A", 1, [](Node& s) { s.SetEnabled(true); }, {"SWE:STAT 1"}, {{Info, "OutputChannelSweep.SetEnabled(value=True)"}}},
      {"71422B", 2, [](Node& s) { s.SetEnabled(false); }, {"SOUR2:SWE:STAT 0"},
       {{Info, "OutputChannelSweep.SetEnabled(value=False)"}}},
      {"71110A", 1, [](Node& s) { s.SetSpacing(SweepSpacing::Logarithmic); }, {"SWE:SPAC LOG"},
       {{Info, "OutputChannelSweep.SetSpacing(value=Logarithmic)"}}},
      {"71422B", 1, [](Node& s) { s.GetSpacing(); }, {"SOUR1:SWE:SPAC?"},
       {{Info, "OutputChannelSweep.GetSpacing()"}, {Info, "  Returned: value=Linear"}}},
  });
}

TEST_F(OutputChannelSweepTest, Refusals) {
  // Hold and return times are refused on 71110A and 71120A. On 71110A even a Default hold-time
  // query is refused as not supported, because the gate is checked before the Default rule. That
  // rule refuses Default time on these models as an invalid argument.
  Run({
      {"71110A", 2, [](Node& s) { s.SetHoldTime(Seconds(0.5)); }, {},
       {{Info, "OutputChannelSweep.SetHoldTime(value=0.5s)"}, {Error, "  " + Unsupported("71110A", "SetHoldTime")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetHoldTime"))},
      {"71120A", 2, [](Node& s) { s.SetReturnTime(Seconds(1)); }, {},
       {{Info, "OutputChannelSweep.SetReturnTime(value=1s)"}, {Error, "  " + Unsupported("71120A", "SetReturnTime")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "SetReturnTime"))},
      {"71120A", 2, [](Node& s) { s.GetReturnTime(); }, {},
       {{Info, "OutputChannelSweep.GetReturnTime()"}, {Error, "  " + Unsupported("71120A", "GetReturnTime")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "GetReturnTime"))},
      {"71110A", 2, [](Node& s) { s.GetHoldTime(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelSweep.GetHoldTime(holdTime=Default)"},
        {Error, "  " + Unsupported("71110A", "GetHoldTime")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "GetHoldTime"))},
      {"71110A", 2, [](Node& s) { s.GetTime(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelSweep.GetTime(time=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 2, [](Node& s) { s.SetTime(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelSweep.SetTime(time=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

TEST_F(OutputChannelSweepTest, InstrumentPaths) {
  Instrument("71422B");
  // Answer supplies the instrument's reply to the query that follows the emulated DEF set.
  Answer("+5.0E-01");
  // On an instrument a Default query is emulated: it first sets Default, then sends the plain
  // query and parses +5.0E-01 to 0.5 s.
  EXPECT_EQ(NodeOf(1).GetHoldTime(MaxMinDef::Default), Seconds(0.5));
  EXPECT_EQ(Commands(), (Texts{"SOUR1:SWE:HTIM DEF", "SOUR1:SWE:HTIM?"}));
  // The nested SetHoldTime trace sits between the getter's entry line and its Returned line, which
  // shows the set runs inside the get.
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelSweep.GetHoldTime(holdTime=Default)"},
                            {Info, "OutputChannelSweep.SetHoldTime(holdTime=Default)"},
                            {Info, "  Returned: ret=0.5s"}}));
  Answer("lin");
  // The enumeration conversion does not accept lin, so it throws, and its message names the enum
  // type.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { NodeOf(1).GetSpacing(); }),
            "Invalid string value 'lin' for enumeration 'enum Morvane::Orvix::SweepSpacing'");
}

TEST_F(OutputChannelSweepTest, SimulatedSpacingReadsBack) {
  Simulate("71422B");
  NodeOf(1).SetSpacing(SweepSpacing::Logarithmic);
  EXPECT_EQ(NodeOf(1).GetSpacing(), SweepSpacing::Logarithmic);
  // Setting channel 1 leaves channel 2 at the simulated Linear start value, so spacing is kept per
  // channel.
  EXPECT_EQ(NodeOf(2).GetSpacing(), SweepSpacing::Linear);
}

TEST_F(OutputChannelSweepFrequencyTest, CommandsAndTraces) {
  // The range follows the same split: bare FREQ:... on 71110A and 71120A, SOUR<n>:FREQ:...
  // elsewhere. 2e6 is printed as 2e+06, while 1000 stays 1000.
  Run({
      {"71120A", 1, [](Node& f) { f.SetCenter(1000.0); }, {"FREQ:CENT 1000"},
       {{Info, "OutputChannelSweepFrequency.SetCenter(value=1000)"}}},
      {"71422B", 2, [](Node& f) { f.SetCenter(1000.0); }, {"SOUR2:FREQ:CENT 1000"},
       {{Info, "OutputChannelSweepFrequency.SetCenter(value=1000)"}}},
      {"71110A", 1, [](Node& f) { f.SetStart(MaxMinDef::Minimum); }, {"FREQ:STAR MIN"},
       {{Info, "OutputChannelSweepFrequency.SetStart(start=Minimum)"}}},
      {"71410B", 1, [](Node& f) { f.SetStart(MaxMinDef::Default); }, {"SOUR1:FREQ:STAR DEF"},
       {{Info, "OutputChannelSweepFrequency.SetStart(start=Default)"}}},
      {"71422B", 1, [](Node& f) { f.GetSpan(MaxMinDef::Maximum); }, {"SOUR1:FREQ:SPAN? MAX"},
       {{Info, "OutputChannelSweepFrequency.GetSpan(span=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 2, [](Node& f) { f.GetSpan(MaxMinDef::Maximum); }, {"FREQ:SPAN? MAX"},
       {{Info, "OutputChannelSweepFrequency.GetSpan(span=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](Node& f) { f.GetStop(MaxMinDef::Default); }, {"SOUR1:FREQ:STOP?"},
       {{Info, "OutputChannelSweepFrequency.GetStop(stop=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"STU71311A", 1, [](Node& f) { f.GetCenter(); }, {"SOUR1:FREQ:CENT?"},
       {{Info, "OutputChannelSweepFrequency.GetCenter()"}, {Info, "  Returned: value=0e+00"}}},
      {"71422B", 2, [](Node& f) { f.SetStop(2e6); }, {"SOUR2:FREQ:STOP 2e+06"},
       {{Info, "OutputChannelSweepFrequency.SetStop(value=2e+06)"}}},
  });
}

TEST_F(OutputChannelSweepFrequencyTest, Refusals) {
  // On the bare models Default is refused before any command is sent, for setters and getters
  // alike.
  Run({
      {"71110A", 2, [](Node& f) { f.SetStart(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelSweepFrequency.SetStart(start=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 2, [](Node& f) { f.GetCenter(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelSweepFrequency.GetCenter(center=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

// The status is checked twice: inside the emulated set and after the read.
TEST_F(OutputChannelSweepFrequencyTest, DefaultQueryOnAnInstrumentSetsTheDefaultFirst) {
  Instrument("71422B", ", QueryInstrStatus=true");
  // Replies are consumed in order: 0 for the status check after the DEF set, +3.0E+03 for the stop
  // query, and 0 for the status check after that query.
  for (const char* answer : {"0", "+3.0E+03", "0"}) Answer(answer);
  EXPECT_EQ(NodeOf(1).GetStop(MaxMinDef::Default), 3000.0);
  // With QueryInstrStatus on, each of the two steps is followed by *ESR?. Without it the same
  // emulation sends only the DEF set and the query, as in the hold-time test above.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:FREQ:STOP DEF", "*ESR?", "SOUR1:FREQ:STOP?", "*ESR?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelSweepFrequency.GetStop(stop=Default)"},
                            {Info, "OutputChannelSweepFrequency.SetStop(stop=Default)"},
                            {Info, "  Returned: ret=3000"}}));
}

TEST_F(OutputChannelSweepFrequencyTest, SweepOwnsItsFrequencyRange) {
  Simulate("71422B");
  auto& sweep = *Channel(2).GetSweepNode();
  EXPECT_EQ(sweep.GetFrequencyNode()->GetParent().get(), &sweep);
  // The frequency node's repeated-capability index at level 0 is its channel's zero-based
  // position, so channel 2 gives 1.
  EXPECT_EQ(sweep.GetFrequencyNode()->GetRCIndex(0), 1);
  const auto& handle = Channel(2).GetSweepHandle()->Frequency();
  EXPECT_TRUE(handle);
  // Frequency() returns a reference to the same stored handle on each call, so the two addresses
  // match.
  EXPECT_EQ(&Channel(2).GetSweepHandle()->Frequency(), &handle);
}

}  // namespace
}  // namespace Morvane::Orvix
