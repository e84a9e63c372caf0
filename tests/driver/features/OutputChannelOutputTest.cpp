// The output stage, and through it the steps of the feature method template: trace lines, model
// gates, Default refusals and the default query emulation, bare and channel forms, typed reads,
// the simulated-zero rule and the status check.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Output = OrvixOutputChannelOutputImplSuper;

// Runs the shared row cases against each channel's output stage; Stage and NodeOf both return it.
class OutputChannelOutputTest : public NodeCaseTest<Output> {
 protected:
  Output& Stage(int n) { return *Channel(n).GetOutputNode(); }
  Output& NodeOf(int n) override { return Stage(n); }
};

// Simulated sessions: what each operation sends and traces.
TEST_F(OutputChannelOutputTest, CommandsAndTraces) {
  // Frequency takes the bare form "FREQ" on 71110A and 71120A and "SOUR<n>:FREQ" on 71422B. Load,
  // enable, polarity and mode always carry the channel as "OUTP<n>", even on 71120A. Numbers print
  // as 1000 or 1e+06, and a Default set argument goes out as "DEF" where the model takes it. A
  // simulated Default read of load or frequency sends only the query.
  Run({
      {"71422B", 2, [](Output& o) { o.SetFrequency(1000.0); }, {"SOUR2:FREQ 1000"},
       {{Info, "OutputChannelOutput.SetFrequency(value=1000)"}}},
      {"71120A", 1, [](Output& o) { o.SetFrequency(1000.0); }, {"FREQ 1000"},
       {{Info, "OutputChannelOutput.SetFrequency(value=1000)"}}},
      {"71422B", 1, [](Output& o) { o.SetFrequency(1e6); }, {"SOUR1:FREQ 1e+06"},
       {{Info, "OutputChannelOutput.SetFrequency(value=1e+06)"}}},
      {"71422B", 1, [](Output& o) { o.SetFrequency(MaxMinDef::Minimum); }, {"SOUR1:FREQ MIN"},
       {{Info, "OutputChannelOutput.SetFrequency(frequency=Minimum)"}}},
      {"71110A", 2, [](Output& o) { o.SetFrequency(MaxMinDef::Maximum); }, {"FREQ MAX"},
       {{Info, "OutputChannelOutput.SetFrequency(frequency=Maximum)"}}},
      {"71110A", 1, [](Output& o) { o.GetFrequency(MaxMinDef::Maximum); }, {"FREQ? MAX"},
       {{Info, "OutputChannelOutput.GetFrequency(frequency=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](Output& o) { o.GetFrequency(MaxMinDef::Maximum); }, {"SOUR1:FREQ? MAX"},
       {{Info, "OutputChannelOutput.GetFrequency(frequency=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      // Default in simulation: no set, the query in the channel form also on a single-channel model.
      {"71110A", 1, [](Output& o) { o.GetFrequency(MaxMinDef::Default); }, {"SOUR1:FREQ?"},
       {{Info, "OutputChannelOutput.GetFrequency(frequency=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 2, [](Output& o) { o.GetFrequency(); }, {"FREQ?"},
       {{Info, "OutputChannelOutput.GetFrequency()"}, {Info, "  Returned: value=0e+00"}}},
      {"71120A", 1, [](Output& o) { o.SetLoad(50.0); }, {"OUTP1:LOAD 50"},
       {{Info, "OutputChannelOutput.SetLoad(value=50)"}}},
      {"71120A", 2, [](Output& o) { o.SetLoad(50.0); }, {"OUTP2:LOAD 50"},
       {{Info, "OutputChannelOutput.SetLoad(value=50)"}}},
      {"71422B", 1, [](Output& o) { o.SetLoad(MaxMinDef::Default); }, {"OUTP1:LOAD DEF"},
       {{Info, "OutputChannelOutput.SetLoad(load=Default)"}}},
      {"71120A", 1, [](Output& o) { o.GetLoad(MaxMinDef::Minimum); }, {"OUTP1:LOAD? MIN"},
       {{Info, "OutputChannelOutput.GetLoad(load=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 2, [](Output& o) { o.GetLoad(MaxMinDef::Default); }, {"OUTP2:LOAD?"},
       {{Info, "OutputChannelOutput.GetLoad(load=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 2, [](Output& o) { o.SetLoadInfinity(); }, {"OUTP2:LOAD INF"},
       {{Info, "OutputChannelOutput.SetLoadInfinity()"}}},
      {"71120A", 1, [](Output& o) { o.SetEnabled(true); }, {"OUTP1 1"},
       {{Info, "OutputChannelOutput.SetEnabled(value=True)"}}},
      {"71422B", 2, [](Output& o) { o.SetEnabled(false); }, {"OUTP2 0"},
       {{Info, "OutputChannelOutput.SetEnabled(value=False)"}}},
      {"71120A", 1, [](Output& o) { o.SetPolarity(OutputPolarity::Inverted); }, {"OUTP1:POL INV"},
       {{Info, "OutputChannelOutput.SetPolarity(value=Inverted)"}}},
      {"71422B", 2, [](Output& o) { o.SetMode(OutputMode::Gated); }, {"OUTP2:MODE GAT"},
       {{Info, "OutputChannelOutput.SetMode(value=Gated)"}}},
      {"STU71311A", 1, [](Output& o) { o.SetFrequencyMode(FreqMode::List); }, {"SOUR1:FREQ:MODE LIST"},
       {{Info, "OutputChannelOutput.SetFrequencyMode(value=List)"}}},
  });
}

// Refusals send nothing; a model gate traces the refusal at level 70, a Default refusal nothing.
TEST_F(OutputChannelOutputTest, RefusalsSendNothing) {
  // Model gates on mode and frequency mode throw NotSupported and add an Error line. Default load
  // and frequency on 71110A and 71120A throw InvalidArgument and trace only the call line. No row
  // sends a command.
  Run({{"71120A", 1, [](Output& o) { o.SetMode(OutputMode::Gated); }, {},
        {{Info, "OutputChannelOutput.SetMode(value=Gated)"},
         {Error, "  Operation is not supported for model 71120A in SetMode"}},
        {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetMode")},
       {"71110A", 1, [](Output& o) { o.GetMode(); }, {},
        {{Info, "OutputChannelOutput.GetMode()"}, {Error, "  Operation is not supported for model 71110A in GetMode"}},
        {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetMode")},
       {"71110A", 1, [](Output& o) { o.GetFrequencyMode(); }, {},
        {{Info, "OutputChannelOutput.GetFrequencyMode()"},
         {Error, "  Operation is not supported for model 71110A in GetFrequencyMode"}},
        {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetFrequencyMode")},
       {"71120A", 1, [](Output& o) { o.SetFrequencyMode(FreqMode::CW); }, {},
        {{Info, "OutputChannelOutput.SetFrequencyMode(value=CW)"},
         {Error, "  Operation is not supported for model 71120A in SetFrequencyMode"}},
        {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetFrequencyMode")},
       {"71110A", 2, [](Output& o) { o.GetLoad(MaxMinDef::Default); }, {},
        {{Info, "OutputChannelOutput.GetLoad(load=Default)"}}, {}, Refused<InvalidArgument>("Invalid Argument")},
       {"71120A", 2, [](Output& o) { o.SetLoad(MaxMinDef::Default); }, {},
        {{Info, "OutputChannelOutput.SetLoad(load=Default)"}}, {}, Refused<InvalidArgument>("Invalid Argument")},
       {"71110A", 2, [](Output& o) { o.SetFrequency(MaxMinDef::Default); }, {},
        {{Info, "OutputChannelOutput.SetFrequency(frequency=Default)"}}, {},
        Refused<InvalidArgument>("Invalid Argument")}});
  // Outside simulation the Default getter of a single-channel model fails in its inner set.
  Instrument("71110A");
  // On an instrument, the 71110A Default read first calls SetFrequency(Default). That call is
  // traced and then refused, so the getter throws the same invalid_argument before any command is
  // sent.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Stage(1).GetFrequency(MaxMinDef::Default); }), "Invalid Argument");
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutput.GetFrequency(frequency=Default)"},
                            {Info, "OutputChannelOutput.SetFrequency(frequency=Default)"}}));
}

TEST_F(OutputChannelOutputTest, SimulatedNeverSetSettingsReadTheirDefaults) {
  Simulate("71422B");
  auto& stage = Stage(1);
  // Enumerations never set in simulation read Gated, Inverted and CW. Enable reads false and load
  // reads 0, and each read is traced with a Returned line.
  EXPECT_EQ(stage.GetMode(), OutputMode::Gated);
  EXPECT_EQ(stage.GetPolarity(), OutputPolarity::Inverted);
  EXPECT_EQ(stage.GetFrequencyMode(), FreqMode::CW);
  EXPECT_FALSE(stage.GetEnabled());
  EXPECT_EQ(stage.GetLoad(), 0.0);
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutput.GetMode()"},
                            {Info, "  Returned: value=Gated"},
                            {Info, "OutputChannelOutput.GetPolarity()"},
                            {Info, "  Returned: value=Inverted"},
                            {Info, "OutputChannelOutput.GetFrequencyMode()"},
                            {Info, "  Returned: value=CW"},
                            {Info, "OutputChannelOutput.GetEnabled()"},
                            {Info, "  Returned: value=False"},
                            {Info, "OutputChannelOutput.GetLoad()"},
                            {Info, "  Returned: value=0e+00"}}));
  // What was set reads back; the second channel keeps its own settings.
  stage.SetPolarity(OutputPolarity::Normal);
  stage.SetEnabled(true);
  stage.SetFrequency(1234.5);
  // Sets are kept per channel: channel 1 reads back Normal, enabled and 1234.5, while channel 2
  // still reads Inverted.
  EXPECT_EQ(stage.GetPolarity(), OutputPolarity::Normal);
  EXPECT_TRUE(stage.GetEnabled());
  EXPECT_EQ(stage.GetFrequency(), 1234.5);
  EXPECT_EQ(Stage(2).GetPolarity(), OutputPolarity::Inverted);
}

TEST_F(OutputChannelOutputTest, DefaultEmulationOnAnInstrumentSetsThenQueries) {
  Instrument("71422B");
  // SetFrequency(Default) sends "SOUR1:FREQ DEF", then "SOUR1:FREQ?" reads +1.00000000000000E+03,
  // which is returned as 1000.
  Answer("+1.00000000000000E+03");
  EXPECT_EQ(Stage(1).GetFrequency(MaxMinDef::Default), 1000.0);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:FREQ DEF", "SOUR1:FREQ?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutput.GetFrequency(frequency=Default)"},
                            {Info, "OutputChannelOutput.SetFrequency(frequency=Default)"},
                            {Info, "  Returned: ret=1000"}}));
  // The call lines and the I/O lines in one order.
  EXPECT_EQ(AllLines().size(), 6u);
  EXPECT_EQ(AllLines()[2].second, "  Command: SOUR1:FREQ DEF");
  EXPECT_EQ(AllLines()[4].second, "  Response: +1.00000000000000E+03");
}

TEST_F(OutputChannelOutputTest, InstrumentAnswersAreParsed) {
  Instrument("71422B");
  auto& stage = Stage(2);
  // Answers are queued once and taken in call order, across the Clear below. "1" and "2" go to the
  // two enable reads, then "NORM", then "GAT", "+5.0E+01" and "FOO".
  for (const char* answer : {"1", "2", "NORM", "GAT", "+5.0E+01", "FOO"}) Answer(answer);
  EXPECT_TRUE(stage.GetEnabled());
  EXPECT_FALSE(stage.GetEnabled());  // true exactly for 1
  EXPECT_EQ(stage.GetPolarity(), OutputPolarity::Normal);
  // Resetting the recorded commands and calls here leaves the queued answers in place; the log
  // below holds only the last three reads.
  Clear();
  EXPECT_EQ(stage.GetMode(), OutputMode::Gated);
  EXPECT_EQ(stage.GetLoad(MaxMinDef::Maximum), 50.0);
  // "FOO" matches no OutputPolarity keyword, so the read throws after its query and traces no
  // Returned line.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { stage.GetPolarity(); }),
            "Invalid string value 'FOO' for enumeration 'enum Morvane::Orvix::OutputPolarity'");
  EXPECT_EQ(Commands(), (Texts{"OUTP2:MODE?", "OUTP2:LOAD? MAX", "OUTP2:POL?"}));
  EXPECT_EQ(Calls().back(), (Line{Info, "OutputChannelOutput.GetPolarity()"}));  // no Returned line
  // A keyword the enumeration lacks is no answer to this query: the next command clears first.
  const int clears = FakeVisa::CallCount("viClear");
  stage.SetEnabled(true);
  EXPECT_EQ(FakeVisa::CallCount("viClear"), clears + 1);
}

TEST_F(OutputChannelOutputTest, StatusCheckAfterEachExchangeWhenSwitchedOn) {
  Instrument("71422B", ", QueryInstrStatus=true");
  // With the status check on, the answer 16 to "*ESR?" makes the set throw the instrument-error
  // message after its command has gone out.
  Answer("16");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Stage(1).SetEnabled(true); }),
            "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  EXPECT_EQ(Commands(), (Texts{"OUTP1 1", "*ESR?"}));
  // The Default emulation checks twice: after its set and after its query.
  Clear();
  // Three answers cover four commands: "0" for the first "*ESR?", +2.0E+03 for the query, and "0"
  // for the last "*ESR?". The set itself needs no answer.
  for (const char* answer : {"0", "+2.0E+03", "0"}) Answer(answer);
  EXPECT_EQ(Stage(1).GetFrequency(MaxMinDef::Default), 2000.0);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:FREQ DEF", "*ESR?", "SOUR1:FREQ?", "*ESR?"}));
  // Switched off: no "*ESR?" at all.
  TearDown();
  // A session opened without the option sends each command alone, so the set and the enable read
  // log just two commands.
  Instrument("71422B");
  Answer("1");
  Stage(1).SetEnabled(true);
  EXPECT_TRUE(Stage(1).GetEnabled());
  EXPECT_EQ(Commands(), (Texts{"OUTP1 1", "OUTP1?"}));
}

}  // namespace
}  // namespace Morvane::Orvix
