// The arbitrary waveform node: settings of the arbitrary function, waveform memory, attributes
// of stored waveforms and their model rules, the children, and the safe forms of caller names.

#include "driver/features/arb/ArbNodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using OstrelLibraries::OperationNotSupportedException;

// Tests the arbitrary waveform node's queries, waveform memory operations and stored-waveform
// attributes. It checks what each operation sends and traces in simulation, which models refuse
// it, which caller names are refused or quoted, and how instrument replies are parsed. It also
// covers the status check and the binding of the child nodes to their channel. Most tests pass the
// base's Run case tables of model, channel, call, expected commands and trace lines, with refusal
// rows adding the expected refusal. The rest drive a simulated or instrument session directly,
// queueing replies with Answer in the order the calls read them.
class ArbitraryWaveformTest : public NodeCaseTest<ArbWaveform> {
 protected:
  // The override through which the base reaches the node of channel n, via Made. Arb makes a new
  // node via Make.
  Node& NodeOf(int n) override { return Made<ArbWaveform>(n); }
  std::shared_ptr<ArbWaveform> Arb(int n) { return Make<ArbWaveform>(n); }
};

// The trace prefix of this node. Each call line reads as prefix plus "Method(arguments)".
std::string Call(const std::string& text) { return "OutputChannelOutputFunctionArbitraryWaveform." + text; }

// Simulated sessions, nothing set before: what each operation sends, traces and reads.
TEST_F(ArbitraryWaveformTest, CommandsAndTraces) {
  // Simulated replies trace as zero in each return type's form: "0e+00" for doubles, "0s" for
  // durations, "0" for integers and strings. Enumerations trace by name (Default, SRate, Normal).
  // A MaxMinDef query sends its keyword after the question mark, except Default, which sends only
  // the plain query. Dual-channel models quote an attribute name and prefix SOURn. The
  // single-channel 71110A and 71120A send it bare with no prefix. CopyData appends ",VOLATILE" to
  // the destination.
  Run({
      {"71422B", 2, [](ArbWaveform& a) { a.GetFrequency(); }, {"SOUR2:FUNC:ARB:FREQ?"},
       {{Info, Call("GetFrequency()")}, {Info, "  Returned: value=0e+00"}}},
      {"STU71312A", 2, [](ArbWaveform& a) { a.GetFrequency(MaxMinDef::Maximum); }, {"SOUR2:FUNC:ARB:FREQ? MAX"},
       {{Info, Call("GetFrequency(frequency=Maximum)")}, {Info, "  Returned: ret=0e+00"}}},
      // Default in simulation: the query only.
      {"71812A", 1, [](ArbWaveform& a) { a.GetFrequency(MaxMinDef::Default); }, {"SOUR1:FUNC:ARB:FREQ?"},
       {{Info, Call("GetFrequency(frequency=Default)")}, {Info, "  Returned: ret=0e+00"}}},
      {"71409B", 2, [](ArbWaveform& a) { a.GetPeriod(); }, {"SOUR2:FUNC:ARB:PER?"},
       {{Info, Call("GetPeriod()")}, {Info, "  Returned: value=0s"}}},
      {"71409B", 1, [](ArbWaveform& a) { a.GetPeriod(MaxMinDef::Default); }, {"SOUR1:FUNC:ARB:PER?"},
       {{Info, Call("GetPeriod(period=Default)")}, {Info, "  Returned: ret=0s"}}},
      {"71822A", 2, [](ArbWaveform& a) { a.GetPhase(MaxMinDef::Minimum); }, {"SOUR2:PHAS:ARB? MIN"},
       {{Info, Call("GetPhase(phase=Minimum)")}, {Info, "  Returned: ret=0e+00"}}},
      {"71822A", 1, [](ArbWaveform& a) { a.GetPhase(); }, {"SOUR1:PHAS:ARB?"},
       {{Info, Call("GetPhase()")}, {Info, "  Returned: value=0e+00"}}},
      {"71822A", 2, [](ArbWaveform& a) { a.GetPhaseUnit(); }, {"UNIT:ARB:ANGL?"},
       {{Info, Call("GetPhaseUnit()")}, {Info, "  Returned: value=Default"}}},
      {"71422A", 1, [](ArbWaveform& a) { a.GetAdvanceClockSource(); }, {"SOUR1:FUNC:ARB:ADV?"},
       {{Info, Call("GetAdvanceClockSource()")}, {Info, "  Returned: value=SRate"}}},
      {"71422A", 2, [](ArbWaveform& a) { a.GetInterpolationEnabled(); }, {"SOUR2:FUNC:ARB:FILT?"},
       {{Info, Call("GetInterpolationEnabled()")}, {Info, "  Returned: value=Normal"}}},
      {"STU71311A", 2, [](ArbWaveform& a) { a.GetNumberOfPoints(); }, {"SOUR2:FUNC:ARB:POIN?"},
       {{Info, Call("GetNumberOfPoints()")}, {Info, "  Returned: value=0e+00"}}},
      {"71809A", 1, [](ArbWaveform& a) { a.GetSelectedWaveform(); }, {"SOUR1:FUNC:ARB?"},
       {{Info, Call("GetSelectedWaveform()")}, {Info, "  Returned: value=0"}}},
      {"71809A", 2, [](ArbWaveform& a) { a.GetSymmetricAmplitude(); }, {"SOUR2:FUNC:ARB:PTP?"},
       {{Info, Call("GetSymmetricAmplitude()")}, {Info, "  Returned: value=0e+00"}}},
      {"71809A", 1, [](ArbWaveform& a) { a.Clear(); }, {"SOUR1:DATA:VOL:CLE"}, {{Info, Call("Clear()")}}},
      {"71809A", 2, [](ArbWaveform& a) { a.GetCatalog(); }, {"SOUR2:DATA:VOL:CAT?"},
       {{Info, Call("GetCatalog()")}, {Info, "  Returned: ret=0"}}},
      {"71422B", 1, [](ArbWaveform& a) { a.GetAvailablePoints(); }, {"SOUR1:DATA:VOL:FREE?"},
       {{Info, Call("GetAvailablePoints()")}, {Info, "  Returned: value=0"}}},
      {"71110A", 2, [](ArbWaveform& a) { a.CopyData("d1"); }, {"DATA:COPY d1,VOLATILE"},
       {{Info, Call("CopyData(destination=d1)")}}},
      {"71120A", 1, [](ArbWaveform& a) { a.DeleteArbWaveform("w1"); }, {"DATA:DEL w1"},
       {{Info, Call("DeleteArbWaveform(arbName=w1)")}}},
      {"71120A", 2, [](ArbWaveform& a) { a.DeleteAllArbs(); }, {"DATA:DEL:ALL"}, {{Info, Call("DeleteAllArbs()")}}},
      {"71110A", 1, [](ArbWaveform& a) { a.GetCatalogNonVolatile(); }, {"DATA:NVOL:CAT?"},
       {{Info, Call("GetCatalogNonVolatile()")}, {Info, "  Returned: ret=0"}}},
      {"71110A", 2, [](ArbWaveform& a) { a.GetCatalogAll(); }, {"DATA:CAT?"},
       {{Info, Call("GetCatalogAll()")}, {Info, "  Returned: ret=0"}}},
      {"71120A", 1, [](ArbWaveform& a) { a.GetAvailablePointsNonVolatile(); }, {"DATA:NVOL:FREE?"},
       {{Info, Call("GetAvailablePointsNonVolatile()")}, {Info, "  Returned: value=0"}}},
      // The attributes: no gate, the form by model.
      {"71422B", 2, [](ArbWaveform& a) { a.GetAverage("name"); }, {"SOUR2:DATA:ATTR:AVER? \"name\""},
       {{Info, Call("GetAverage(arbName=name)")}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 2, [](ArbWaveform& a) { a.GetDataPoints("name"); }, {"DATA:ATTR:POIN? name"},
       {{Info, Call("GetDataPoints(arbName=name)")}, {Info, "  Returned: ret=0"}}},
      {"71110A", 1, [](ArbWaveform& a) { a.GetCrestFactor("w"); }, {"DATA:ATTR:CFAC? w"},
       {{Info, Call("GetCrestFactor(arbName=w)")}, {Info, "  Returned: ret=0e+00"}}},
      {"STU71311A", 1, [](ArbWaveform& a) { a.GetPeakToPeak("w"); }, {"SOUR1:DATA:ATTR:PTP? \"w\""},
       {{Info, Call("GetPeakToPeak(arbName=w)")}, {Info, "  Returned: ret=0e+00"}}},
      {"71812A", 1, [](ArbWaveform& a) { a.GetDataPoints("w"); }, {"SOUR1:DATA:ATTR:POIN? \"w\""},
       {{Info, Call("GetDataPoints(arbName=w)")}, {Info, "  Returned: ret=0"}}},
  });
}

// Model gates: the refusal traced at level 70 after the call line, nothing sent.
TEST_F(ArbitraryWaveformTest, ModelGates) {
  // Each refusal traces the call line and an Error line with the message, sends nothing and throws
  // NotSupported. The gate comes before the argument check: DeleteArbWaveform("x;*RST") on 71422A
  // fails the gate, while on 71110A the same name reaches the argument check (see
  // RefusedArguments). GetPhaseUnit is refused on both a dual- and a single-channel model.
  Run({
      {"71110A", 2, [](ArbWaveform& a) { a.Clear(); }, {},
       {{Info, Call("Clear()")}, {Error, "  Operation is not supported for model 71110A in Clear"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in Clear")},
      {"71110A", 2, [](ArbWaveform& a) { a.GetFrequency(); }, {},
       {{Info, Call("GetFrequency()")}, {Error, "  Operation is not supported for model 71110A in GetFrequency"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetFrequency")},
      {"71120A", 2, [](ArbWaveform& a) { a.GetPeriod(MaxMinDef::Default); }, {},
       {{Info, Call("GetPeriod(period=Default)")},
        {Error, "  Operation is not supported for model 71120A in GetPeriod"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in GetPeriod")},
      {"71120A", 2, [](ArbWaveform& a) { a.GetSelectedWaveform(); }, {},
       {{Info, Call("GetSelectedWaveform()")},
        {Error, "  Operation is not supported for model 71120A in GetSelectedWaveform"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in GetSelectedWaveform")},
      {"71422B", 2, [](ArbWaveform& a) { a.GetPhase(MaxMinDef::Default); }, {},
       {{Info, Call("GetPhase(phase=Default)")}, {Error, "  Operation is not supported for model 71422B in GetPhase"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422B in GetPhase")},
      {"STU71311A", 2, [](ArbWaveform& a) { a.GetPhaseUnit(); }, {},
       {{Info, Call("GetPhaseUnit()")}, {Error, "  Operation is not supported for model STU71311A in GetPhaseUnit"}},
       {}, Refused<NotSupported>("Operation is not supported for model STU71311A in GetPhaseUnit")},
      {"71110A", 2, [](ArbWaveform& a) { a.GetPhaseUnit(); }, {},
       {{Info, Call("GetPhaseUnit()")}, {Error, "  Operation is not supported for model 71110A in GetPhaseUnit"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetPhaseUnit")},
      {"71809A", 2, [](ArbWaveform& a) { a.CopyData("d1"); }, {},
       {{Info, Call("CopyData(destination=d1)")}, {Error, "  Operation is not supported for model 71809A in CopyData"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71809A in CopyData")},
      {"STU71311A", 2, [](ArbWaveform& a) { a.DeleteAllArbs(); }, {},
       {{Info, Call("DeleteAllArbs()")}, {Error, "  Operation is not supported for model STU71311A in DeleteAllArbs"}},
       {}, Refused<NotSupported>("Operation is not supported for model STU71311A in DeleteAllArbs")},
      {"71422A", 2, [](ArbWaveform& a) { a.GetAvailablePointsNonVolatile(); }, {},
       {{Info, Call("GetAvailablePointsNonVolatile()")},
        {Error, "  Operation is not supported for model 71422A in GetAvailablePointsNonVolatile"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422A in GetAvailablePointsNonVolatile")},
      {"71422A", 2, [](ArbWaveform& a) { a.GetCatalogAll(); }, {},
       {{Info, Call("GetCatalogAll()")}, {Error, "  Operation is not supported for model 71422A in GetCatalogAll"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422A in GetCatalogAll")},
      {"71422A", 2, [](ArbWaveform& a) { a.DeleteArbWaveform("x;*RST"); }, {},
       {{Info, Call("DeleteArbWaveform(arbName=x;*RST)")},
        {Error, "  Operation is not supported for model 71422A in DeleteArbWaveform"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422A in DeleteArbWaveform")},
  });
}

// Argument refusals: untraced, after the gate, nothing sent.
TEST_F(ArbitraryWaveformTest, RefusedArguments) {
  // Argument refusals trace the call line with no Error line and throw InvalidArgument. Names
  // containing a semicolon, newline or carriage return are refused in every form. 71822A answers
  // GetPhase in the command table but refuses its Default form here.
  Run({
      {"71822A", 1, [](ArbWaveform& a) { a.GetPhase(MaxMinDef::Default); }, {},
       {{Info, Call("GetPhase(phase=Default)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](ArbWaveform& a) { a.DeleteArbWaveform("x;*RST"); }, {},
       {{Info, Call("DeleteArbWaveform(arbName=x;*RST)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](ArbWaveform& a) { a.CopyData("d\n1"); }, {},
       {{Info, Call("CopyData(destination=d\n1)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](ArbWaveform& a) { a.GetAverage("w;*RST"); }, {},
       {{Info, Call("GetAverage(arbName=w;*RST)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 1, [](ArbWaveform& a) { a.GetDataPoints("w\r"); }, {},
       {{Info, Call("GetDataPoints(arbName=w\r)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

// A quoted name has its quotes doubled; the same name cannot go out unquoted (the bare form of
// the single-channel models), where its quote would open a string.
TEST_F(ArbitraryWaveformTest, CallerNamesInTheirSafeForms) {
  Simulate("71422B");
  // Inside quotes, an embedded quote is doubled.
  Arb(1)->GetAverage("my\"wave");
  EXPECT_EQ(Commands(), (Texts{"SOUR1:DATA:ATTR:AVER? \"my\"\"wave\""}));
  TearDown();
  // 71110A sends names bare, where a quote cannot be escaped.
  Simulate("71110A");
  // The quoted name is therefore refused outright.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Arb(1)->GetAverage("my\"wave"); }), "Invalid Argument");
  // A name of plain characters passes in the bare form.
  Arb(1)->CopyData("MY_WAVE1");
  // Only the CopyData command: the refused call sent nothing, and TearDown emptied the list from
  // the 71422B session.
  EXPECT_EQ(Commands(), (Texts{"DATA:COPY MY_WAVE1,VOLATILE"}));
}

TEST_F(ArbitraryWaveformTest, InstrumentAnswersAreParsed) {
  Instrument("71120A");
  // Five replies, one for each query below, read in call order.
  for (const char* answer : {"\"ARB1\",\"ARB2\"", "\"\"", "+1000", "4294967297", "+2.5E-01"}) Answer(answer);
  auto arb = Arb(1);
  // The catalog returns only the first entry, with its quotes removed: "ARB1","ARB2" gives "ARB1".
  EXPECT_EQ(arb->GetCatalogAll(), "ARB1");
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=ARB1"}));
  // An empty quoted entry gives an empty string.
  EXPECT_EQ(arb->GetCatalogAll(), "");
  EXPECT_EQ(arb->GetDataPoints("w"), 1000);
  // Empties the recorded lines, so the check below sees only the failing call.
  Clear();
  // 4294967297 is above the int maximum of 2147483647, so parsing throws out_of_range with the raw
  // reply in the message.
  EXPECT_EQ(ThrownText<std::out_of_range>([&] { arb->GetDataPoints("w"); }),
            "Instrument value out of int range: 4294967297");
  // The throw comes before the Returned line is traced.
  EXPECT_EQ(Calls(), (Lines{{Info, Call("GetDataPoints(arbName=w)")}}));  // no Returned line
  // "+2.5E-01" parses to 0.25.
  EXPECT_EQ(arb->GetAverage("w"), 0.25);
  TearDown();

  Instrument("71422B");
  // TRIG and STEP map to their enumerators. The out-of-range count is checked again on a
  // dual-channel model.
  for (const char* answer : {"TRIG", "STEP", "4294967297"}) Answer(answer);
  arb = Arb(2);
  EXPECT_EQ(arb->GetAdvanceClockSource(), ArbAdvanceClockSource::Trigger);
  EXPECT_EQ(arb->GetInterpolationEnabled(), ArbWaveformInterpolation::Step);
  // GetAvailablePoints applies the same int range check as GetDataPoints.
  EXPECT_EQ(ThrownText<std::out_of_range>([&] { arb->GetAvailablePoints(); }),
            "Instrument value out of int range: 4294967297");
}

TEST_F(ArbitraryWaveformTest, StatusCheckWhenSwitchedOn) {
  Instrument("71809A", ", QueryInstrStatus=true");
  // Status reply for Clear. Any nonzero value makes the call throw after its command was sent.
  Answer("16");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Arb(1)->Clear(); }),
            "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  // The average reply, then a zero status so this call returns.
  for (const char* answer : {"+5.0E+02", "0"}) Answer(answer);
  // A second node, on channel 2, in the same session: status checking holds for the session, not
  // for one node.
  EXPECT_EQ(Arb(2)->GetAverage("w"), 500.0);
  // Each operation, including the one that threw, is followed by its own *ESR?.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:DATA:VOL:CLE", "*ESR?", "SOUR2:DATA:ATTR:AVER? \"w\"", "*ESR?"}));
}

TEST_F(ArbitraryWaveformTest, ChildrenAreBoundToTheirChannel) {
  // One single-channel and one dual-channel model, both made on channel 2.
  for (const char* model : {"71120A", "71809A"}) {
    Simulate(model);
    auto arb = Arb(2);
    ASSERT_TRUE(arb->GetDualArbCorrectionsHandle());
    // Channel 2 gives index 1 in the child's first index.
    EXPECT_EQ(arb->GetDualArbCorrectionsNode()->GetRCIndex(0), 1);
    // The child's parent is the very node that made it.
    EXPECT_EQ(arb->GetDualArbCorrectionsNode()->GetParent().get(), arb.get());
    ASSERT_TRUE(arb->GetSRateHandle());
    EXPECT_EQ(arb->GetSRateNode()->GetParent().get(), arb.get());
    // The sample-rate node holds its coupling child on every model shown, including 71120A, which
    // refuses the child's operations.
    EXPECT_TRUE(arb->GetSRateHandle()->Coupling());
    EXPECT_EQ(arb->GetSRateNode()->GetCouplingNode()->GetRCIndex(0), 1);
    // Making the node and its children sends nothing.
    EXPECT_TRUE(Commands().empty());
    // Each model runs in a fresh session.
    TearDown();
  }
}

}  // namespace
}  // namespace Morvane::Orvix
