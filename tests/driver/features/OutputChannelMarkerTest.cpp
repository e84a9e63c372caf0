// A channel's marker: the operations split between the models, the point read as a truncated
// number, and the skip form of the Default emulation.

#include "driver/features/sweep/SweepNodes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;

class OutputChannelMarkerTest : public NodeCaseTest<OrvixOutputChannelMarkerImplSuper> {
 protected:
  // The tests below call NodeOf directly, after Instrument picks the model, to reach the marker of
  // channel 1 or 2.
  Node& NodeOf(int n) override { return *Channel(n).GetMarkerNode(); }
};

// The bare MARK and MARK? forms of enabled come from 71110A and 71120A, and 71110A also sends
// MARK:FREQ MAX unprefixed. Cycle, frequency and point go out with SOUR and the channel on the
// other models. SetPoint takes a signed integer, so -5 is sent as is, and a cycle of 3.0 is
// written as 3.
TEST_F(OutputChannelMarkerTest, CommandsAndTraces) {
  // Point reads with no answer are traced as value=0e+00, as a floating number, even though the
  // point comes back as an integer.
  Run({
      {"71120A", 1, [](Node& m) { m.SetEnabled(true); }, {"MARK 1"}, {{Info, "OutputChannelMarker.SetEnabled(value=True)"}}},
      {"71110A", 2, [](Node& m) { m.GetEnabled(); }, {"MARK?"},
       {{Info, "OutputChannelMarker.GetEnabled()"}, {Info, "  Returned: value=False"}}},
      {"71822A", 2, [](Node& m) { m.SetCycle(MaxMinDef::Default); }, {"SOUR2:MARK:CYCL DEF"},
       {{Info, "OutputChannelMarker.SetCycle(cycle=Default)"}}},
      {"71422B", 1, [](Node& m) { m.SetCycle(3.0); }, {"SOUR1:MARK:CYCL 3"},
       {{Info, "OutputChannelMarker.SetCycle(value=3)"}}},
      // Default in simulation: only the query without argument.
      {"71412B", 1, [](Node& m) { m.GetCycle(MaxMinDef::Default); }, {"SOUR1:MARK:CYCL?"},
       {{Info, "OutputChannelMarker.GetCycle(cycle=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71110A", 1, [](Node& m) { m.SetFrequency(MaxMinDef::Maximum); }, {"MARK:FREQ MAX"},
       {{Info, "OutputChannelMarker.SetFrequency(frequency=Maximum)"}}},
      {"71422B", 2, [](Node& m) { m.GetFrequency(); }, {"SOUR2:MARK:FREQ?"},
       {{Info, "OutputChannelMarker.GetFrequency()"}, {Info, "  Returned: value=0e+00"}}},
      {"STU71312A", 1, [](Node& m) { m.SetFrequency(1000.0); }, {"SOUR1:MARK:FREQ 1000"},
       {{Info, "OutputChannelMarker.SetFrequency(value=1000)"}}},
      {"71410B", 1, [](Node& m) { m.SetPoint(-5); }, {"SOUR1:MARK:POIN -5"},
       {{Info, "OutputChannelMarker.SetPoint(value=-5)"}}},
      {"71809A", 1, [](Node& m) { m.GetPoint(MaxMinDef::Maximum); }, {"SOUR1:MARK:POIN? MAX"},
       {{Info, "OutputChannelMarker.GetPoint(point=Maximum)"}, {Info, "  Returned: value=0e+00"}}},
      {"71422B", 2, [](Node& m) { m.GetPoint(); }, {"SOUR2:MARK:POIN?"},
       {{Info, "OutputChannelMarker.GetPoint()"}, {Info, "  Returned: value=0e+00"}}},
  });
}

// Enabled is refused on 71422B and STU71311A, while 71110A and 71120A send it. Cycle is gated on
// 71110A and 71120A, and point on 71110A. Each gate gives NotSupported, with the Unsupported text
// in both the Error trace and the exception.
TEST_F(OutputChannelMarkerTest, Refusals) {
  // Default on frequency is refused on 71110A and 71120A, but Default on point is refused even on
  // 71422B and STU71312A. GetCycle(Default) on 71120A fails with the gate's Error line, not
  // InvalidArgument, so the gate is checked before the Default rule.
  Run({
      {"71422B", 2, [](Node& m) { m.SetEnabled(true); }, {},
       {{Info, "OutputChannelMarker.SetEnabled(value=True)"}, {Error, "  " + Unsupported("71422B", "SetEnabled")}},
       {}, Refused<NotSupported>(Unsupported("71422B", "SetEnabled"))},
      {"STU71311A", 2, [](Node& m) { m.GetEnabled(); }, {},
       {{Info, "OutputChannelMarker.GetEnabled()"}, {Error, "  " + Unsupported("STU71311A", "GetEnabled")}},
       {}, Refused<NotSupported>(Unsupported("STU71311A", "GetEnabled"))},
      {"71110A", 2, [](Node& m) { m.GetCycle(); }, {},
       {{Info, "OutputChannelMarker.GetCycle()"}, {Error, "  " + Unsupported("71110A", "GetCycle")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "GetCycle"))},
      {"71110A", 2, [](Node& m) { m.SetCycle(1.0); }, {},
       {{Info, "OutputChannelMarker.SetCycle(value=1)"}, {Error, "  " + Unsupported("71110A", "SetCycle")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetCycle"))},
      {"71120A", 2, [](Node& m) { m.GetCycle(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelMarker.GetCycle(cycle=Default)"}, {Error, "  " + Unsupported("71120A", "GetCycle")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "GetCycle"))},
      {"71110A", 2, [](Node& m) { m.GetPoint(); }, {},
       {{Info, "OutputChannelMarker.GetPoint()"}, {Error, "  " + Unsupported("71110A", "GetPoint")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "GetPoint"))},
      {"71110A", 2, [](Node& m) { m.SetPoint(3); }, {},
       {{Info, "OutputChannelMarker.SetPoint(value=3)"}, {Error, "  " + Unsupported("71110A", "SetPoint")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetPoint"))},
      {"71110A", 2, [](Node& m) { m.GetFrequency(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelMarker.GetFrequency(frequency=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 2, [](Node& m) { m.SetFrequency(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelMarker.SetFrequency(frequency=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 2, [](Node& m) { m.SetPoint(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelMarker.SetPoint(point=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71312A", 2, [](Node& m) { m.GetPoint(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelMarker.GetPoint(point=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

// The point is read as a number, truncated toward zero, and traced as read.
TEST_F(OutputChannelMarkerTest, PointReadsTruncateAndTraceTheNumberRead) {
  // Each Answer queues one reply, and the queries that follow take them in order.
  Instrument("71422B");
  // "12.7" is queued twice so that the channel 2 read with a limit gets the same text as the first
  // read.
  for (const char* answer : {"12.7", "-3.7", "12.7", "9.91E37"}) Answer(answer);
  // 12.7 truncates to 12, and the trace keeps the number as read, 1.27e+01, not the int.
  EXPECT_EQ(NodeOf(1).GetPoint(), 12);
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: value=1.27e+01"}));
  // -3.7 becomes -3, truncated toward zero, not -4 as rounding down would give.
  EXPECT_EQ(NodeOf(1).GetPoint(), -3);
  // The MaxMinDef form also traces the number as read, unlike the PRBS bit rate, whose MaxMinDef
  // getter traces the int.
  EXPECT_EQ(NodeOf(2).GetPoint(MaxMinDef::Minimum), 12);
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: value=1.27e+01"}));
  // Clear empties the recorded traces so the next check sees only the failing read.
  Clear();
  // 9.91E37 is beyond the int range. The message prints the parsed double at full precision,
  // 9.910000000000001e+37, so the exact text depends on that formatting.
  EXPECT_EQ(ThrownText<std::out_of_range>([&] { NodeOf(1).GetPoint(); }),
            "Instrument value out of int range: 9.910000000000001e+37");
  // The failed read leaves only its entry trace, with no Returned line and no Error line.
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelMarker.GetPoint()"}}));
}

// On an instrument, a Default query is done by setting Default and then querying with no argument.
// This differs from the 71412B row above, which sends only the query.
TEST_F(OutputChannelMarkerTest, DefaultQueryOnAnInstrumentSetsTheDefaultFirst) {
  Instrument("STU71311A");
  Answer("+1.0E+03");
  // The reply "+1.0E+03" is read as 1000.0.
  EXPECT_EQ(NodeOf(1).GetFrequency(MaxMinDef::Default), 1000.0);
  // The DEF set must come before the query so that the reply is the default value.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:MARK:FREQ DEF", "SOUR1:MARK:FREQ?"}));
  // The SetFrequency trace sits between the Get entry and the Returned line, so the getter calls
  // the setter first. The return is traced as 1000.
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelMarker.GetFrequency(frequency=Default)"},
                            {Info, "OutputChannelMarker.SetFrequency(frequency=Default)"},
                            {Info, "  Returned: ret=1000"}}));
}

}  // namespace
}  // namespace Morvane::Orvix
