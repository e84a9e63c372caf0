// The frequency coupling: every operation gated on the single-channel models, and the offset
// limit that selects the offset mode first.

#include "driver/features/sweep/OrvixOutputChannelOutputCoupleImpl.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "driver/features/channel/OrvixOutputChannelOutputImpl.h"
#include "tests/driver/features/NodeTables.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;

class OutputChannelOutputCoupleTest : public NodeTableTest<OrvixOutputChannelOutputCoupleImplSuper> {
 protected:
  Node& NodeOf(int n) override { return *Channel(n).GetOutputNode()->GetCoupleNode(); }
};

TEST_F(OutputChannelOutputCoupleTest, CommandsAndTraces) {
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

TEST_F(OutputChannelOutputCoupleTest, Refusals) {
  Refuse({
      {"71110A", [](Node& c) { c.SetEnabled(true); }, "OutputChannelOutputCouple.SetEnabled(value=True)",
       Unsupported("71110A", "SetEnabled"), true},
      {"71110A", [](Node& c) { c.SetRatio(2.0); }, "OutputChannelOutputCouple.SetRatio(value=2)",
       Unsupported("71110A", "SetRatio"), true},
      // Refused before the mode is touched.
      {"71120A", [](Node& c) { c.SetOffset(MaxMinDef::Minimum); }, "OutputChannelOutputCouple.SetOffset(offset=Minimum)",
       Unsupported("71120A", "SetOffset"), true},
      {"71110A", [](Node& c) { c.GetOffset(MaxMinDef::Default); }, "OutputChannelOutputCouple.GetOffset(offset=Default)",
       Unsupported("71110A", "GetOffset"), true},
  });
}

TEST_F(OutputChannelOutputCoupleTest, DefaultQueryOnAnInstrumentSetsModeAndOffsetFirst) {
  Instrument("71422B");
  Answer("+5.0E+01");
  EXPECT_EQ(NodeOf(1).GetOffset(MaxMinDef::Default), 50.0);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:FREQ:COUP:MODE OFFS", "SOUR1:FREQ:COUP:OFFS DEF", "SOUR1:FREQ:COUP:OFFS?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutputCouple.GetOffset(offset=Default)"},
                            {Info, "OutputChannelOutputCouple.SetOffset(offset=Default)"},
                            {Info, "OutputChannelOutputCouple.SetMode(value=Offset)"},
                            {Info, "  Returned: ret=50"}}));
}

TEST_F(OutputChannelOutputCoupleTest, SimulatedNeverSetReadsItsDefaults) {
  Simulate("71422B");
  EXPECT_FALSE(NodeOf(1).GetEnabled());
  EXPECT_EQ(NodeOf(1).GetMode(), CoupleMode::Offset);
  EXPECT_EQ(NodeOf(1).GetOffset(), 0.0);
}

}  // namespace
}  // namespace Morvane::Orvix
