// The arbitrary waveform's selection, storage and playback settings, and the sample rate with
// its coupling: commands, traces, gates and the default query emulation.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

#include "driver/features/arb/ArbNodes.h"
#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using SRate = OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImplSuper;
using Coupling = OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImplSuper;
using Seconds = std::chrono::duration<double>;
using OstrelLibraries::OperationNotSupportedException;

// Tests the arbitrary waveform node's file, selection, phase and playback settings, and its
// sample-rate and coupling child nodes: the commands each call sends, the lines it traces, which
// models refuse it, which arguments are refused, and how a Default query behaves outside
// simulation. Most tests pass case tables to the base's Run. Each row gives a model, a channel,
// the call, the expected commands and the expected trace lines, and refusal rows add an empty
// field and the expected refusal. The free helpers reach the child nodes and build each node's
// trace prefix. Other tests drive a session directly, queueing instrument replies with Answer
// before the calls that read them.
class ArbitrarySettingsTest : public NodeCaseTest<ArbWaveform> {
 protected:
  // The override through which the base fixture reaches the node of channel n. It goes through
  // Made, while Arb below goes through Make.
  Node& NodeOf(int n) override { return Made<ArbWaveform>(n); }
  std::shared_ptr<ArbWaveform> Arb(int n) { return Make<ArbWaveform>(n); }
};

// Both child getters are used on single- and dual-channel models alike, since every model shown
// has both nodes (see SampleRateRefusedOnSingleChannelModels).
SRate& Rate(ArbWaveform& a) { return *a.GetSRateNode(); }
// The coupling node is a grandchild, reached through the sample-rate node rather than from the
// waveform node itself.
Coupling& Couple(ArbWaveform& a) { return *a.GetSRateNode()->GetCouplingNode(); }

// Each node traces its calls under its own prefix, so an expected line reads as prefix plus
// "Method(arguments)". A wrong prefix fails every row of its node.
std::string ArbCall(const std::string& text) { return "OutputChannelOutputFunctionArbitraryWaveform." + text; }
std::string RateCall(const std::string& text) { return "OutputChannelOutputFunctionArbitraryWaveformSRate." + text; }
std::string CouplingCall(const std::string& text) {
  return "OutputChannelOutputFunctionArbitraryWaveformSRateCoupling." + text;
}

// Rows with one or two argument names show which overload traced: numeric setters trace "value=",
// MaxMinDef forms trace the parameter's own name. Queries taking a MaxMinDef return "ret=", plain
// getters "value=". Doubles format without trailing zeros (1000.0 gives "1000") or in exponent
// form (1e6 gives "1e+06"). Simulated queries answer zero, "0e+00" for doubles.
TEST_F(ArbitrarySettingsTest, CommandsAndTraces) {
  // Single-channel models (71110A, 71120A) send no SOURn prefix even on channel 2. A quote in a
  // name is doubled inside the quoted form ("f\"1" goes out as "f""1"). SelectWaveform sends the
  // name only with MemoryType::None and sends "VOLATILE" otherwise. SetEnabled(false) sends 0. The
  // simulated coupling queries read back Offset and False.
  Run({
      {"71422A", 2, [](ArbWaveform& a) { a.OpenArbWaveform("f1"); }, {"MMEM:LOAD:DATA \"f1\""},
       {{Info, ArbCall("OpenArbWaveform(filename=f1)")}}},
      {"71422A", 2, [](ArbWaveform& a) { a.StoreArbWaveform("f1"); }, {"MMEM:STOR:DATA2 \"f1\""},
       {{Info, ArbCall("StoreArbWaveform(fileName=f1)")}}},
      {"71809A", 1, [](ArbWaveform& a) { a.SelectArbWaveform("f\"1"); }, {"SOUR1:FUNC:ARB \"f\"\"1\""},
       {{Info, ArbCall("SelectArbWaveform(fileName=f\"1)")}}},
      {"71422B", 2, [](ArbWaveform& a) { a.SetFrequency(1000.0); }, {"SOUR2:FUNC:ARB:FREQ 1000"},
       {{Info, ArbCall("SetFrequency(value=1000)")}}},
      {"71422B", 1, [](ArbWaveform& a) { a.SetFrequency(MaxMinDef::Minimum); }, {"SOUR1:FUNC:ARB:FREQ MIN"},
       {{Info, ArbCall("SetFrequency(frequency=Minimum)")}}},
      {"71409B", 1, [](ArbWaveform& a) { a.SetPeriod(Seconds(0.001)); }, {"SOUR1:FUNC:ARB:PER 0.001"},
       {{Info, ArbCall("SetPeriod(value=0.001s)")}}},
      {"71409B", 2, [](ArbWaveform& a) { a.SetPeriod(MaxMinDef::Default); }, {"SOUR2:FUNC:ARB:PER DEF"},
       {{Info, ArbCall("SetPeriod(period=Default)")}}},
      {"71422B", 1, [](ArbWaveform& a) { a.SynchronizeArbs(); }, {"SOUR1:FUNC:ARB:SYNC"},
       {{Info, ArbCall("SynchronizeArbs()")}}},
      {"71110A", 1, [](ArbWaveform& a) { a.SetFunctionUser(); }, {"FUNC USER"}, {{Info, ArbCall("SetFunctionUser()")}}},
      {"71120A", 2, [](ArbWaveform& a) { a.QueryWaveform(); }, {"FUNC:USER?"},
       {{Info, ArbCall("QueryWaveform()")}, {Info, "  Returned: ret=0"}}},
      {"71120A", 1, [](ArbWaveform& a) { a.SelectWaveform("WAVE1", MemoryType::None); }, {"FUNC:USER WAVE1"},
       {{Info, ArbCall("SelectWaveform(name=WAVE1, memory=None)")}}},
      {"71120A", 1, [](ArbWaveform& a) { a.SelectWaveform("WAVE1", MemoryType::Volatile); }, {"FUNC:USER VOLATILE"},
       {{Info, ArbCall("SelectWaveform(name=WAVE1, memory=Volatile)")}}},
      {"71809A", 2, [](ArbWaveform& a) { a.SetPhase(MaxMinDef::Maximum); }, {"SOUR2:PHAS:ARB MAX"},
       {{Info, ArbCall("SetPhase(phase=Maximum)")}}},
      {"71822A", 1, [](ArbWaveform& a) { a.SetPhase(90.0); }, {"SOUR1:PHAS:ARB 90"}, {{Info, ArbCall("SetPhase(value=90)")}}},
      {"71822A", 2, [](ArbWaveform& a) { a.SetPhaseUnit(AngleUnits::Radian); }, {"UNIT:ARB:ANGL RAD"},
       {{Info, ArbCall("SetPhaseUnit(value=Radian)")}}},
      {"STU71312A", 1, [](ArbWaveform& a) { a.SetInterpolationEnabled(ArbWaveformInterpolation::Off); },
       {"SOUR1:FUNC:ARB:FILT OFF"}, {{Info, ArbCall("SetInterpolationEnabled(value=Off)")}}},
      {"71812A", 2, [](ArbWaveform& a) { a.SetAdvanceClockSource(ArbAdvanceClockSource::Trigger); },
       {"SOUR2:FUNC:ARB:ADV TRIG"}, {{Info, ArbCall("SetAdvanceClockSource(value=Trigger)")}}},
      {"71812A", 1, [](ArbWaveform& a) { a.SetSymmetricAmplitude(2.5); }, {"SOUR1:FUNC:ARB:PTP 2.5"},
       {{Info, ArbCall("SetSymmetricAmplitude(value=2.5)")}}},
      // The sample rate.
      {"71809A", 1, [](ArbWaveform& a) { Rate(a).GetSamplingRate(MaxMinDef::Minimum); }, {"SOUR1:FUNC:ARB:SRAT? MIN"},
       {{Info, RateCall("GetSamplingRate(samplingRate=Minimum)")}, {Info, "  Returned: ret=0e+00"}}},
      {"71809A", 1, [](ArbWaveform& a) { Rate(a).SetSamplingRate(MaxMinDef::Default); }, {"SOUR1:FUNC:ARB:SRAT DEF"},
       {{Info, RateCall("SetSamplingRate(samplingRate=Default)")}}},
      {"71422B", 2, [](ArbWaveform& a) { Rate(a).SetSamplingRate(1e6); }, {"SOUR2:FUNC:ARB:SRAT 1e+06"},
       {{Info, RateCall("SetSamplingRate(value=1e+06)")}}},
      {"71422B", 2, [](ArbWaveform& a) { Rate(a).GetSamplingRate(); }, {"SOUR2:FUNC:ARB:SRAT?"},
       {{Info, RateCall("GetSamplingRate()")}, {Info, "  Returned: value=0e+00"}}},
      // Default in simulation: the query only.
      {"71422B", 2, [](ArbWaveform& a) { Rate(a).GetSamplingRate(MaxMinDef::Default); }, {"SOUR2:FUNC:ARB:SRAT?"},
       {{Info, RateCall("GetSamplingRate(samplingRate=Default)")}, {Info, "  Returned: ret=0e+00"}}},
      // The coupling.
      {"71422A", 2, [](ArbWaveform& a) { Couple(a).SetEnabled(false); }, {"SOUR2:RATE:COUP 0"},
       {{Info, CouplingCall("SetEnabled(value=False)")}}},
      {"71409B", 1, [](ArbWaveform& a) { Couple(a).SetMode(SRateCouplingMode::Ratio); }, {"SOUR1:RATE:COUP:MODE RAT"},
       {{Info, CouplingCall("SetMode(value=Ratio)")}}},
      {"71409B", 2, [](ArbWaveform& a) { Couple(a).SetOffset(0.5); }, {"SOUR2:RATE:COUP:OFFS 0.5"},
       {{Info, CouplingCall("SetOffset(value=0.5)")}}},
      {"71409B", 1, [](ArbWaveform& a) { Couple(a).SetRatio(2.0); }, {"SOUR1:RATE:COUP:RAT 2"},
       {{Info, CouplingCall("SetRatio(value=2)")}}},
      {"STU71311A", 1, [](ArbWaveform& a) { Couple(a).GetMode(); }, {"SOUR1:RATE:COUP:MODE?"},
       {{Info, CouplingCall("GetMode()")}, {Info, "  Returned: value=Offset"}}},
      {"STU71311A", 2, [](ArbWaveform& a) { Couple(a).GetEnabled(); }, {"SOUR2:RATE:COUP?"},
       {{Info, CouplingCall("GetEnabled()")}, {Info, "  Returned: value=False"}}},
      {"71819A", 1, [](ArbWaveform& a) { Couple(a).GetRatio(); }, {"SOUR1:RATE:COUP:RAT?"},
       {{Info, CouplingCall("GetRatio()")}, {Info, "  Returned: value=0e+00"}}},
      {"71819A", 2, [](ArbWaveform& a) { Couple(a).GetOffset(); }, {"SOUR2:RATE:COUP:OFFS?"},
       {{Info, CouplingCall("GetOffset()")}, {Info, "  Returned: value=0e+00"}}},
  });
}

// An operation a model's gate refuses, by the name its refusal ends with.
struct GatedCall {
  // Compared against the refusal text after "for model <model> in ". Overloads share a name, so
  // both SetSamplingRate rows use the same one.
  const char* operation;
  // Run on the test's node. It is expected to throw before anything is sent.
  std::function<void(ArbWaveform&)> call;
};

// A gate refusal traces the call line, then an Error line holding the message indented by two
// spaces. It sends nothing and throws the NotSupported refusal naming model and operation. The
// gate is checked before arguments: SetPhase(Default) on 71422B fails the gate, while on 71809A
// the same call reaches the argument check (see RefusedArguments).
TEST_F(ArbitrarySettingsTest, ModelGates) {
  // Both SetPhase overloads are refused by name on 71422B, so the gate covers the operation and
  // not one argument form.
  Run({
      {"71422B", 1, [](ArbWaveform& a) { a.SetFunctionUser(); }, {},
       {{Info, ArbCall("SetFunctionUser()")},
        {Error, "  Operation is not supported for model 71422B in SetFunctionUser"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422B in SetFunctionUser")},
      {"71422B", 1, [](ArbWaveform& a) { a.QueryWaveform(); }, {},
       {{Info, ArbCall("QueryWaveform()")}, {Error, "  Operation is not supported for model 71422B in QueryWaveform"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422B in QueryWaveform")},
      {"71809A", 1, [](ArbWaveform& a) { a.SelectWaveform("w", MemoryType::None); }, {},
       {{Info, ArbCall("SelectWaveform(name=w, memory=None)")},
        {Error, "  Operation is not supported for model 71809A in SelectWaveform"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71809A in SelectWaveform")},
      {"71110A", 1, [](ArbWaveform& a) { a.SetInterpolationEnabled(ArbWaveformInterpolation::Off); }, {},
       {{Info, ArbCall("SetInterpolationEnabled(value=Off)")},
        {Error, "  Operation is not supported for model 71110A in SetInterpolationEnabled"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SetInterpolationEnabled")},
      {"71110A", 1, [](ArbWaveform& a) { a.OpenArbWaveform("f"); }, {},
       {{Info, ArbCall("OpenArbWaveform(filename=f)")},
        {Error, "  Operation is not supported for model 71110A in OpenArbWaveform"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in OpenArbWaveform")},
      {"71120A", 1, [](ArbWaveform& a) { a.StoreArbWaveform("f"); }, {},
       {{Info, ArbCall("StoreArbWaveform(fileName=f)")},
        {Error, "  Operation is not supported for model 71120A in StoreArbWaveform"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in StoreArbWaveform")},
      {"71422B", 1, [](ArbWaveform& a) { a.SetPhase(90.0); }, {},
       {{Info, ArbCall("SetPhase(value=90)")}, {Error, "  Operation is not supported for model 71422B in SetPhase"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422B in SetPhase")},
      {"71422B", 1, [](ArbWaveform& a) { a.SetPhase(MaxMinDef::Default); }, {},
       {{Info, ArbCall("SetPhase(phase=Default)")},
        {Error, "  Operation is not supported for model 71422B in SetPhase"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422B in SetPhase")},
      {"STU71311A", 1, [](ArbWaveform& a) { a.SetPhaseUnit(AngleUnits::Degree); }, {},
       {{Info, ArbCall("SetPhaseUnit(value=Degree)")},
        {Error, "  Operation is not supported for model STU71311A in SetPhaseUnit"}},
       {}, Refused<NotSupported>("Operation is not supported for model STU71311A in SetPhaseUnit")},
      {"71120A", 1, [](ArbWaveform& a) { a.SetFrequency(MaxMinDef::Default); }, {},
       {{Info, ArbCall("SetFrequency(frequency=Default)")},
        {Error, "  Operation is not supported for model 71120A in SetFrequency"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetFrequency")},
      {"71120A", 1, [](ArbWaveform& a) { a.SynchronizeArbs(); }, {},
       {{Info, ArbCall("SynchronizeArbs()")},
        {Error, "  Operation is not supported for model 71120A in SynchronizeArbs"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SynchronizeArbs")},
  });
}

// Every operation of the sample-rate and coupling nodes is refused on a single-channel model,
// though both nodes are there.
TEST_F(ArbitrarySettingsTest, SampleRateRefusedOnSingleChannelModels) {
  // Every getter and setter of both child nodes, with each MaxMinDef overload listed beside the
  // plain one.
  const GatedCall refusals[] = {
      {"SetSamplingRate", [](ArbWaveform& a) { Rate(a).SetSamplingRate(1.0); }},
      {"SetSamplingRate", [](ArbWaveform& a) { Rate(a).SetSamplingRate(MaxMinDef::Maximum); }},
      {"GetSamplingRate", [](ArbWaveform& a) { Rate(a).GetSamplingRate(); }},
      {"GetSamplingRate", [](ArbWaveform& a) { Rate(a).GetSamplingRate(MaxMinDef::Default); }},
      {"GetEnabled", [](ArbWaveform& a) { Couple(a).GetEnabled(); }},
      {"SetEnabled", [](ArbWaveform& a) { Couple(a).SetEnabled(true); }},
      {"GetOffset", [](ArbWaveform& a) { Couple(a).GetOffset(); }},
      {"SetOffset", [](ArbWaveform& a) { Couple(a).SetOffset(1.0); }},
      {"GetRatio", [](ArbWaveform& a) { Couple(a).GetRatio(); }},
      {"SetRatio", [](ArbWaveform& a) { Couple(a).SetRatio(1.0); }},
      {"GetMode", [](ArbWaveform& a) { Couple(a).GetMode(); }},
      {"SetMode", [](ArbWaveform& a) { Couple(a).SetMode(SRateCouplingMode::Offset); }},
  };
  Instrument("71120A");  // not simulating: the Default query would set first, were it not refused
  // Channel 2 on a single-channel model. The refusal message names only the model, not the
  // channel.
  auto arb = Arb(2);
  // Each call must throw OperationNotSupportedException whose text ends in its operation name. A
  // call that returned normally would give a text that fails the comparison.
  for (const auto& r : refusals) {
    EXPECT_EQ(ThrownText<OperationNotSupportedException>([&] { r.call(*arb); }),
              std::string("Operation is not supported for model 71120A in ") + r.operation);
  }
  // Checked once after all twelve calls, so a command from any one of them fails the test.
  EXPECT_TRUE(Commands().empty());
  // The coupling handle still exists after the refusals: the refusal comes from the model's gate,
  // not from a missing child node.
  EXPECT_TRUE(arb->GetSRateHandle()->Coupling());
}

// An argument refusal traces the call line but writes no Error line, sends nothing and throws
// InvalidArgument. Names containing a newline, carriage return or semicolon are refused. 71809A
// accepts SetPhase(Maximum) but refuses SetPhase(Default) as an argument.
TEST_F(ArbitrarySettingsTest, RefusedArguments) {
  Run({
      {"71809A", 1, [](ArbWaveform& a) { a.SetPhase(MaxMinDef::Default); }, {},
       {{Info, ArbCall("SetPhase(phase=Default)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422A", 1, [](ArbWaveform& a) { a.OpenArbWaveform("f\n"); }, {},
       {{Info, ArbCall("OpenArbWaveform(filename=f\n)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422A", 1, [](ArbWaveform& a) { a.StoreArbWaveform("f\r"); }, {},
       {{Info, ArbCall("StoreArbWaveform(fileName=f\r)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](ArbWaveform& a) { a.SelectWaveform("a;b", MemoryType::None); }, {},
       {{Info, ArbCall("SelectWaveform(name=a;b, memory=None)")}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
  // With a memory other than None the name is not sent, so it is not checked either.
  Simulate("71120A");
  // The same "a;b" that the None row refuses passes here, because only "VOLATILE" goes out.
  Arb(1)->SelectWaveform("a;b", MemoryType::Volatile);
  EXPECT_EQ(Commands(), Texts{"FUNC:USER VOLATILE"});
}

// A simulated session remembers the selected user waveform and returns it from the next
// QueryWaveform.
TEST_F(ArbitrarySettingsTest, SelectedUserWaveformReadsBackInSimulation) {
  Simulate("71110A");
  auto arb = Arb(1);
  // Before any selection the simulated answer is "0".
  EXPECT_EQ(arb->QueryWaveform(), "0");
  arb->SelectWaveform("WAVE1", MemoryType::None);
  EXPECT_EQ(arb->QueryWaveform(), "WAVE1");
  // The remembered name comes back through the same trace path as an instrument answer.
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=WAVE1"}));
}

// Outside simulation a Default query sets the default first, through the node's own setter.
TEST_F(ArbitrarySettingsTest, DefaultEmulationOnAnInstrument) {
  // An instrument session: each query reads the next reply queued by Answer, in order.
  Instrument("71812A");
  // Read by the frequency query. The padded exponent form parses to 1000.
  Answer("+1.00000000000000E+03");
  // Read by the period query: 2.5E-03 becomes 0.0025 s.
  Answer("+2.5E-03");
  auto arb = Arb(1);
  // The DEF setting goes out first, then the plain query whose reply is returned (see the commands
  // below).
  EXPECT_EQ(arb->GetFrequency(MaxMinDef::Default), 1000.0);
  EXPECT_EQ(arb->GetPeriod(MaxMinDef::Default), Seconds(0.0025));
  EXPECT_EQ(Commands(), (Texts{"SOUR1:FUNC:ARB:FREQ DEF", "SOUR1:FUNC:ARB:FREQ?", "SOUR1:FUNC:ARB:PER DEF",
                               "SOUR1:FUNC:ARB:PER?"}));
  // The inner setter's call line sits between the Get line and its Returned line, and the setter
  // adds no Returned line of its own.
  EXPECT_EQ(Calls(), (Lines{{Info, ArbCall("GetFrequency(frequency=Default)")},
                            {Info, ArbCall("SetFrequency(frequency=Default)")},
                            {Info, "  Returned: ret=1000"},
                            {Info, ArbCall("GetPeriod(period=Default)")},
                            {Info, ArbCall("SetPeriod(period=Default)")},
                            {Info, "  Returned: ret=0.0025s"}}));
  // Ends the first session so the second starts with no queued replies or recorded commands.
  TearDown();

  // With QueryInstrStatus=true every setting and query is followed by a status query, *ESR?.
  Instrument("71422B", ", QueryInstrStatus=true");
  // Replies in command order: status after the DEF setting, the rate, then status after the query.
  // A nonzero status would throw (see StatusCheckAfterEverySetting).
  for (const char* answer : {"0", "+1.0E+06", "0"}) Answer(answer);
  EXPECT_EQ(Rate(*Arb(2)).GetSamplingRate(MaxMinDef::Default), 1e6);
  EXPECT_EQ(Commands(), (Texts{"SOUR2:FUNC:ARB:SRAT DEF", "*ESR?", "SOUR2:FUNC:ARB:SRAT?", "*ESR?"}));
  // The status checks leave no trace lines.
  EXPECT_EQ(Calls(), (Lines{{Info, RateCall("GetSamplingRate(samplingRate=Default)")},
                            {Info, RateCall("SetSamplingRate(samplingRate=Default)")},
                            {Info, "  Returned: ret=1e+06"}}));
}

// The setting's command goes out before its status check. A nonzero status therefore throws after
// the instrument has already received it.
TEST_F(ArbitrarySettingsTest, StatusCheckAfterEverySetting) {
  Instrument("71422A", ", QueryInstrStatus=true");
  // Status after SelectArbWaveform. Zero lets the call return.
  Answer("0");
  // Status after SynchronizeArbs. Nonzero, so that call throws the runtime_error below.
  Answer("32");
  auto arb = Arb(2);
  arb->SelectArbWaveform("w");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { arb->SynchronizeArbs(); }),
            "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  // Both commands and both status queries were sent, including those of the call that threw.
  EXPECT_EQ(Commands(), (Texts{"SOUR2:FUNC:ARB \"w\"", "*ESR?", "SOUR2:FUNC:ARB:SYNC", "*ESR?"}));
}

}  // namespace
}  // namespace Morvane::Orvix
