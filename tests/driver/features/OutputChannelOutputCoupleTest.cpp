// The frequency coupling: every operation gated on the single-channel models, and the offset
// limit that selects the offset mode first.

#include "driver/features/sweep/SweepNodes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "driver/features/channel/ChannelNodes.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;

// Rows address the coupling node, reached from the channel through its output node.
class OutputChannelOutputCoupleTest : public NodeCaseTest<OrvixOutputChannelOutputCoupleImplSuper> {
 protected:
  // The path goes from the channel to its output node and then to the couple node.
  Node& NodeOf(int n) override { return *Channel(n).GetOutputNode()->GetCoupleNode(); }
};

// SetOffset with a MaxMinDef limit first selects Offset mode, traced as a nested SetMode, so two
// commands go out with the mode first. A numeric offset such as 100 sends only the offset command.
// The ratio is written plainly, so 2.0 becomes 2.
TEST_F(OutputChannelOutputCoupleTest, CommandsAndTraces) {
  // With no answer, the mode reads Offset and the ratio reads 0e+00. GetOffset(Default) here is
  // only the query with no argument.
  Run({
      {"71422B", 1, [](Node& c) { c.SetEnabled(true); }, {"SOUR1:FREQ:COUP 1"},
       {{Info, "OutputChannelOutputCouple.SetEnabled(value=True)"}}},
      {"71422B", 2, [](Node& c) { c.SetOffset(MaxMinDef::Minimum); },
       {"SOUR2:FREQ:COUP:MODE OFFS", "SOUR2:FREQ:COUP:OFFS MIN"},
       {{Info, "OutputChannelOutputCouple.SetOffset(offset=Minimum)"},
        {Info, "OutputChannelOutputCouple.SetMode(value=Offset)"}}},
      {"71422B", 1, [](Node& c) { c.SetOffset(100.0); }, {"SOUR1:FREQ:COUP:OFFS 100"},
       {{Info, "OutputChannelOutputCouple.SetOffset(value=100)"}}},
      {"STU71312A", 1, [](Node& c) { c.SetRatio(2.0); }, {"SOUR1:FREQ:COUP:RAT 2"},
       {{Info, "OutputChannelOutputCouple.SetRatio(value=2)"}}},
      {"71422B", 1, [](Node& c) { c.SetMode(CoupleMode::Ratio); }, {"SOUR1:FREQ:COUP:MODE RAT"},
       {{Info, "OutputChannelOutputCouple.SetMode(value=Ratio)"}}},
      {"71422B", 2, [](Node& c) { c.GetMode(); }, {"SOUR2:FREQ:COUP:MODE?"},
       {{Info, "OutputChannelOutputCouple.GetMode()"}, {Info, "  Returned: value=Offset"}}},
      {"71422B", 1, [](Node& c) { c.GetOffset(MaxMinDef::Default); }, {"SOUR1:FREQ:COUP:OFFS?"},
       {{Info, "OutputChannelOutputCouple.GetOffset(offset=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 2, [](Node& c) { c.GetRatio(); }, {"SOUR2:FREQ:COUP:RAT?"},
       {{Info, "OutputChannelOutputCouple.GetRatio()"}, {Info, "  Returned: value=0e+00"}}},
  });
}

// Every row uses 71110A or 71120A, and each ends in NotSupported with the Unsupported text in both
// the Error trace and the exception.
TEST_F(OutputChannelOutputCoupleTest, Refusals) {
  Run({
      {"71110A", 2, [](Node& c) { c.SetEnabled(true); }, {},
       {{Info, "OutputChannelOutputCouple.SetEnabled(value=True)"},
        {Error, "  " + Unsupported("71110A", "SetEnabled")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetEnabled"))},
      {"71110A", 2, [](Node& c) { c.SetRatio(2.0); }, {},
       {{Info, "OutputChannelOutputCouple.SetRatio(value=2)"}, {Error, "  " + Unsupported("71110A", "SetRatio")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetRatio"))},
      // Refused before the mode is touched.
      {"71120A", 2, [](Node& c) { c.SetOffset(MaxMinDef::Minimum); }, {},
       {{Info, "OutputChannelOutputCouple.SetOffset(offset=Minimum)"},
        {Error, "  " + Unsupported("71120A", "SetOffset")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "SetOffset"))},
      {"71110A", 2, [](Node& c) { c.GetOffset(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelOutputCouple.GetOffset(offset=Default)"},
        {Error, "  " + Unsupported("71110A", "GetOffset")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "GetOffset"))},
  });
}

// On an instrument, the Default query sends three commands: the mode to offset, the offset to DEF,
// then the query. The reply "+5.0E+01" comes back as 50.
TEST_F(OutputChannelOutputCoupleTest, DefaultQueryOnAnInstrumentSetsModeAndOffsetFirst) {
  Instrument("71422B");
  Answer("+5.0E+01");
  EXPECT_EQ(NodeOf(1).GetOffset(MaxMinDef::Default), 50.0);
  // The order checked is mode, then default, then query. An emulation that queried before applying
  // the default, or wrote the offset before selecting offset mode, fails here.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:FREQ:COUP:MODE OFFS", "SOUR1:FREQ:COUP:OFFS DEF", "SOUR1:FREQ:COUP:OFFS?"}));
  // The trace nests: GetOffset calls SetOffset(Default), which calls SetMode(Offset), before the
  // return is traced as 50.
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutputCouple.GetOffset(offset=Default)"},
                            {Info, "OutputChannelOutputCouple.SetOffset(offset=Default)"},
                            {Info, "OutputChannelOutputCouple.SetMode(value=Offset)"},
                            {Info, "  Returned: ret=50"}}));
}

// Simulate sets up 71422B with no replies queued, so these reads return the starting values.
TEST_F(OutputChannelOutputCoupleTest, SimulatedNeverSetReadsItsDefaults) {
  Simulate("71422B");
  // The starting values are disabled, Offset mode and an offset of 0.
  EXPECT_FALSE(NodeOf(1).GetEnabled());
  EXPECT_EQ(NodeOf(1).GetMode(), CoupleMode::Offset);
  EXPECT_EQ(NodeOf(1).GetOffset(), 0.0);
}

}  // namespace
}  // namespace Morvane::Orvix
