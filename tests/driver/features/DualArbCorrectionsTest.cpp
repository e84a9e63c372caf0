// The dual arbitrary waveform corrections: commands without channel prefix (but for the balance
// offset), the one model gate, no refused value, and the default query emulation.

#include "driver/features/arb/ArbNodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Corrections = OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl;
using Seconds = std::chrono::duration<double>;

class DualArbCorrectionsTest : public NodeCaseTest<Corrections> {
 protected:
  // Made keeps the node in the harness until TearDown, so the reference that Run hands to Check
  // stays valid for the whole case; a bare Make would drop its shared_ptr when this call returns.
  Node& NodeOf(int n) override { return Made<Corrections>(n); }
};

// Prefix of every call line this node traces; the trailing dot joins it to the method text.
constexpr const char* kNodeText = "OutputChannelOutputFunctionArbitraryWaveformDualArbCorrections.";

// For example, Call("GetSkewTime()") gives
// "OutputChannelOutputFunctionArbitraryWaveformDualArbCorrections.GetSkewTime()".
std::string Call(const std::string& text) { return kNodeText + text; }

TEST_F(DualArbCorrectionsTest, CommandsAndTraces) {
  // Only the balance offset carries the channel digit (OFFS1, OFFS2), so balance enabled sends
  // "FUNC:ARB:BAL 1" on both channels. Limit queries trace their result as "ret" and plain getters
  // as "value", and durations trace with an "s" suffix.
  Run({
      {"71422B", 2, [](Corrections& c) { c.SetBalanceOffset(0.25); }, {"FUNC:ARB:BAL:OFFS2 0.25"},
       {{Info, Call("SetBalanceOffset(value=0.25)")}}},
      {"71422B", 1, [](Corrections& c) { c.SetBalanceOffset(0.25); }, {"FUNC:ARB:BAL:OFFS1 0.25"},
       {{Info, Call("SetBalanceOffset(value=0.25)")}}},
      {"71422B", 1, [](Corrections& c) { c.SetBalanceEnabled(true); }, {"FUNC:ARB:BAL 1"},
       {{Info, Call("SetBalanceEnabled(value=True)")}}},
      {"71422B", 2, [](Corrections& c) { c.SetBalanceEnabled(true); }, {"FUNC:ARB:BAL 1"},
       {{Info, Call("SetBalanceEnabled(value=True)")}}},
      {"71809A", 2, [](Corrections& c) { c.SetSkewEnabled(false); }, {"FUNC:ARB:SKEW 0"},
       {{Info, Call("SetSkewEnabled(value=False)")}}},
      {"71422B", 2, [](Corrections& c) { c.SetSkewTime(Seconds(1.4e-10)); }, {"FUNC:ARB:SKEW:TIME 1.4e-10"},
       {{Info, Call("SetSkewTime(value=1.4e-10s)")}}},
      {"71822A", 1, [](Corrections& c) { c.SetBalanceGain(MaxMinDef::Maximum); }, {"FUNC:ARB:BAL:GAIN MAX"},
       {{Info, Call("SetBalanceGain(balanceGain=Maximum)")}}},
      {"71822A", 2, [](Corrections& c) { c.SetBalanceOffset(MaxMinDef::Minimum); }, {"FUNC:ARB:BAL:OFFS2 MIN"},
       {{Info, Call("SetBalanceOffset(balanceOffset=Minimum)")}}},
      {"71409B", 1, [](Corrections& c) { c.SetSkewTime(MaxMinDef::Default); }, {"FUNC:ARB:SKEW:TIME DEF"},
       {{Info, Call("SetSkewTime(skewTime=Default)")}}},
      {"71409B", 2, [](Corrections& c) { c.GetSkewTime(MaxMinDef::Maximum); }, {"FUNC:ARB:SKEW:TIME? MAX"},
       {{Info, Call("GetSkewTime(skewTime=Maximum)")}, {Info, "  Returned: ret=0s"}}},
      {"71409B", 1, [](Corrections& c) { c.GetBalanceOffset(MaxMinDef::Minimum); }, {"FUNC:ARB:BAL:OFFS1? MIN"},
       {{Info, Call("GetBalanceOffset(balanceOffset=Minimum)")}, {Info, "  Returned: ret=0e+00"}}},
      // Default in simulation: the query only.
      {"71809A", 1, [](Corrections& c) { c.GetBalanceGain(MaxMinDef::Default); }, {"FUNC:ARB:BAL:GAIN?"},
       {{Info, Call("GetBalanceGain(balanceGain=Default)")}, {Info, "  Returned: ret=0e+00"}}},
      {"71809A", 2, [](Corrections& c) { c.GetBalanceGain(); }, {"FUNC:ARB:BAL:GAIN?"},
       {{Info, Call("GetBalanceGain()")}, {Info, "  Returned: value=0e+00"}}},
      {"71809A", 2, [](Corrections& c) { c.GetBalanceOffset(); }, {"FUNC:ARB:BAL:OFFS2?"},
       {{Info, Call("GetBalanceOffset()")}, {Info, "  Returned: value=0e+00"}}},
      {"71809A", 1, [](Corrections& c) { c.GetSkewTime(); }, {"FUNC:ARB:SKEW:TIME?"},
       {{Info, Call("GetSkewTime()")}, {Info, "  Returned: value=0s"}}},
      {"71809A", 1, [](Corrections& c) { c.GetBalanceEnabled(); }, {"FUNC:ARB:BAL?"},
       {{Info, Call("GetBalanceEnabled()")}, {Info, "  Returned: value=False"}}},
      {"71809A", 1, [](Corrections& c) { c.GetSkewEnabled(); }, {"FUNC:ARB:SKEW?"},
       {{Info, Call("GetSkewEnabled()")}, {Info, "  Returned: value=False"}}},
  });
}

// Set through one channel, read back through the other: the setting is the instrument's.
TEST_F(DualArbCorrectionsTest, InstrumentWideSettingsReadBackThroughTheOtherChannel) {
  Simulate("71422B");
  Make<Corrections>(1)->SetBalanceGain(12.5);
  // The gain command has no channel digit, so a gain set through channel 1 reads back through
  // channel 2.
  EXPECT_EQ(Make<Corrections>(2)->GetBalanceGain(), 12.5);
  Make<Corrections>(1)->SetBalanceOffset(0.5);
  // The offset does carry the digit: OFFS1 is set, OFFS2 is queried, so channel 2 still reads the
  // simulated default of 0.0.
  EXPECT_EQ(Make<Corrections>(2)->GetBalanceOffset(), 0.0);
}

// On each of these models, both a query and a Default set are refused before anything is written.
TEST_F(DualArbCorrectionsTest, RefusedOnSingleChannelAndStuModels) {
  const std::function<void(Corrections&)> calls[] = {
      [](Corrections& c) { c.GetBalanceEnabled(); },
      [](Corrections& c) { c.SetBalanceOffset(MaxMinDef::Default); },
  };
  // Operation names in the refusal text, in the same order as calls.
  const char* names[] = {"GetBalanceEnabled", "SetBalanceOffset"};
  for (const char* model : {"71110A", "71120A", "STU71311A", "STU71312A"}) {
    for (int i = 0; i < 2; ++i) {
      // Each pass opens its own session, and the TearDown at the end of the body closes it, so one
      // pass's commands and lines never reach the next.
      Simulate(model);
      // For example, model "71110A" with i = 0 gives "Operation is not supported for model 71110A
      // in GetBalanceEnabled".
      const std::string message = std::string("Operation is not supported for model ") + model + " in " + names[i];
      // The node is made on channel 2 even for single-channel models; the refusal depends on the
      // model alone.
      EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { calls[i](*Make<Corrections>(2)); }),
                message);
      EXPECT_TRUE(Commands().empty());
      // Exactly two call lines: the traced call, then the refusal.
      ASSERT_EQ(Calls().size(), 2u);
      // The refusal is logged at Error level, indented by two spaces.
      EXPECT_EQ(Calls()[1], (Line{Error, "  " + message}));
      TearDown();
    }
  }
}

// On a real instrument, a Default query is emulated by setting DEF and then sending the plain
// query.
TEST_F(DualArbCorrectionsTest, DefaultEmulationOnAnInstrumentSetsThenQueries) {
  Instrument("71809A");
  // Only one answer is queued because the DEF set reads nothing, so this answer goes to the query.
  Answer("+1.50000000000000E+00");
  EXPECT_EQ(Make<Corrections>(1)->GetBalanceGain(MaxMinDef::Default), 1.5);
  EXPECT_EQ(Commands(), (Texts{"FUNC:ARB:BAL:GAIN DEF", "FUNC:ARB:BAL:GAIN?"}));
  // The inner SetBalanceGain traces its own call line between the outer call and the result. The
  // result traces as "1.5", where simulation traces "0e+00".
  EXPECT_EQ(Calls(), (Lines{{Info, Call("GetBalanceGain(balanceGain=Default)")},
                            {Info, Call("SetBalanceGain(balanceGain=Default)")},
                            {Info, "  Returned: ret=1.5"}}));
  TearDown();
  // A second session with status checking, which adds "*ESR?" after both the set and the query.
  Instrument("71809A", ", QueryInstrStatus=true");
  // The answers are read in this order: "0" for the set's "*ESR?", the skew time for the query,
  // and "0" for the query's "*ESR?".
  for (const char* answer : {"0", "+2.0E-11", "0"}) Answer(answer);
  EXPECT_EQ(Make<Corrections>(2)->GetSkewTime(MaxMinDef::Default), Seconds(2e-11));
  EXPECT_EQ(Commands(), (Texts{"FUNC:ARB:SKEW:TIME DEF", "*ESR?", "FUNC:ARB:SKEW:TIME?", "*ESR?"}));
  // Clear empties only the log; the session stays open, so the status check still applies.
  Clear();
  for (const char* answer : {"0", "+1.0E-01", "0"}) Answer(answer);
  // On channel 1, the digit appears in both the DEF set and the query.
  Make<Corrections>(1)->GetBalanceOffset(MaxMinDef::Default);
  EXPECT_EQ(Commands(), (Texts{"FUNC:ARB:BAL:OFFS1 DEF", "*ESR?", "FUNC:ARB:BAL:OFFS1?", "*ESR?"}));
}

}  // namespace
}  // namespace Morvane::Orvix
