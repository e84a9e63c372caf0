// A channel's trigger: channel and fixed commands, the gates (level also on the STU models), the
// source rules, the timer that selects its source, integer counts and the Default emulation.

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

// Cases target the trigger node of channel n. Most commands carry that number as TRIG<n> or
// INIT<n>, and a few are fixed text.
class OutputChannelTriggerTest : public NodeCaseTest<OrvixOutputChannelTriggerImplSuper> {
 protected:
  // NodeOf resolves channel n to the trigger node that channel owns.
  Node& NodeOf(int n) override { return *Channel(n).GetTriggerNode(); }
};

// The limit-keyword timer setting sends no source selection, unlike the value form, and a
// simulated Default timer query only reads. The Default count query traces its int result as
// ret=0, while the plain getter traces the number read as value=0e+00.
TEST_F(OutputChannelTriggerTest, CommandsAndTraces) {
  // Trigger sends TRIG<n> even on 71110A. SoftwareTrigger sends *TRG whatever the channel, and
  // InitiateAll and Abort are fixed commands as well.
  Run({
      {"71422B", 2, [](Node& t) { t.Trigger(); }, {"TRIG2"}, {{Info, "OutputChannelTrigger.Trigger()"}}},
      {"71110A", 1, [](Node& t) { t.Trigger(); }, {"TRIG1"}, {{Info, "OutputChannelTrigger.Trigger()"}}},
      {"71120A", 2, [](Node& t) { t.SoftwareTrigger(); }, {"*TRG"}, {{Info, "OutputChannelTrigger.SoftwareTrigger()"}}},
      {"71422B", 2, [](Node& t) { t.Initiate(); }, {"INIT2"}, {{Info, "OutputChannelTrigger.Initiate()"}}},
      {"71422B", 2, [](Node& t) { t.InitiateAll(); }, {"INIT:IMM:ALL"}, {{Info, "OutputChannelTrigger.InitiateAll()"}}},
      {"71422B", 2, [](Node& t) { t.Abort(); }, {"ABOR"}, {{Info, "OutputChannelTrigger.Abort()"}}},
      // The timer period selects the timer as source first, a whole operation of its own.
      {"71422B", 1, [](Node& t) { t.SetTimer(Seconds(0.5)); }, {"TRIG1:SOUR TIM", "TRIG1:TIM 0.5"},
       {{Info, "OutputChannelTrigger.SetTimer(value=0.5s)"}, {Info, "OutputChannelTrigger.SetSource(value=Timer)"}}},
      {"71422B", 1, [](Node& t) { t.SetTimer(MaxMinDef::Maximum); }, {"TRIG1:TIM MAX"},
       {{Info, "OutputChannelTrigger.SetTimer(timer=Maximum)"}}},
      {"STU71312A", 2, [](Node& t) { t.GetTimer(MaxMinDef::Default); }, {"TRIG2:TIM?"},
       {{Info, "OutputChannelTrigger.GetTimer(timer=Default)"}, {Info, "  Returned: ret=0s"}}},
      {"71422B", 1, [](Node& t) { t.SetSource(TriggerSource::Timer); }, {"TRIG1:SOUR TIM"},
       {{Info, "OutputChannelTrigger.SetSource(value=Timer)"}}},
      {"71110A", 1, [](Node& t) { t.SetSource(TriggerSource::Bus); }, {"TRIG1:SOUR BUS"},
       {{Info, "OutputChannelTrigger.SetSource(value=Bus)"}}},
      {"71110A", 2, [](Node& t) { t.GetSource(); }, {"TRIG2:SOUR?"},
       {{Info, "OutputChannelTrigger.GetSource()"}, {Info, "  Returned: value=Bus"}}},
      {"71110A", 1, [](Node& t) { t.SetSlope(TriggerSlope::Positive); }, {"TRIG1:SLOP POS"},
       {{Info, "OutputChannelTrigger.SetSlope(value=Positive)"}}},
      {"71422B", 2, [](Node& t) { t.GetSlope(); }, {"TRIG2:SLOP?"},
       {{Info, "OutputChannelTrigger.GetSlope()"}, {Info, "  Returned: value=Negative"}}},
      {"STU71311A", 1, [](Node& t) { t.SetDelay(MaxMinDef::Default); }, {"TRIG1:DEL DEF"},
       {{Info, "OutputChannelTrigger.SetDelay(delay=Default)"}}},
      {"71422B", 1, [](Node& t) { t.SetDelay(MaxMinDef::Minimum); }, {"TRIG1:DEL MIN"},
       {{Info, "OutputChannelTrigger.SetDelay(delay=Minimum)"}}},
      {"71422B", 2, [](Node& t) { t.SetDelay(Seconds(1e-3)); }, {"TRIG2:DEL 0.001"},
       {{Info, "OutputChannelTrigger.SetDelay(value=0.001s)"}}},
      {"71422B", 2, [](Node& t) { t.SetCount(10); }, {"TRIG2:COUN 10"}, {{Info, "OutputChannelTrigger.SetCount(value=10)"}}},
      {"71422B", 1, [](Node& t) { t.SetCount(MaxMinDef::Default); }, {"TRIG1:COUN DEF"},
       {{Info, "OutputChannelTrigger.SetCount(count=Default)"}}},
      {"71422B", 1, [](Node& t) { t.GetCount(MaxMinDef::Default); }, {"TRIG1:COUN?"},
       {{Info, "OutputChannelTrigger.GetCount(count=Default)"}, {Info, "  Returned: ret=0"}}},
      {"71422B", 1, [](Node& t) { t.GetCount(); }, {"TRIG1:COUN?"},
       {{Info, "OutputChannelTrigger.GetCount()"}, {Info, "  Returned: value=0e+00"}}},
      {"71422B", 2, [](Node& t) { t.SetLevel(2.5); }, {"TRIG2:LEV 2.5"}, {{Info, "OutputChannelTrigger.SetLevel(value=2.5)"}}},
      {"71422B", 1, [](Node& t) { t.GetLevel(MaxMinDef::Maximum); }, {"TRIG1:LEV? MAX"},
       {{Info, "OutputChannelTrigger.GetLevel(triggerLevel=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 2, [](Node& t) { t.SetInitiateContinuousAllEnabled(true); }, {"INIT:CONT:ALL 1"},
       {{Info, "OutputChannelTrigger.SetInitiateContinuousAllEnabled(value=True)"}}},
      {"71422B", 1, [](Node& t) { t.SetInitiateContinuousEnabled(false); }, {"INIT1:CONT 0"},
       {{Info, "OutputChannelTrigger.SetInitiateContinuousEnabled(value=False)"}}},
      {"71422B", 2, [](Node& t) { t.GetInitiateContinuousEnabled(); }, {"INIT2:CONT?"},
       {{Info, "OutputChannelTrigger.GetInitiateContinuousEnabled()"}, {Info, "  Returned: value=False"}}},
  });
}

// Refusals come in two kinds. A model gate, such as Initiate on 71110A, InitiateAll and Abort on
// 71120A, or level on STU71312A and 71120A, logs an Error line and throws NotSupported. A value
// rule throws InvalidArgument with no Error line and sends nothing.
TEST_F(OutputChannelTriggerTest, Refusals) {
  // Source rules differ by model: 71422B refuses Channel1, 71110A refuses Channel2, and 71120A
  // refuses Timer. Default is refused for level and delay on 71422B, though a Default count is
  // accepted there. A Default count query on 71110A hits the gate first.
  Run({
      {"71110A", 2, [](Node& t) { t.Initiate(); }, {},
       {{Info, "OutputChannelTrigger.Initiate()"}, {Error, "  " + Unsupported("71110A", "Initiate")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "Initiate"))},
      {"71120A", 2, [](Node& t) { t.InitiateAll(); }, {},
       {{Info, "OutputChannelTrigger.InitiateAll()"}, {Error, "  " + Unsupported("71120A", "InitiateAll")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "InitiateAll"))},
      {"71120A", 2, [](Node& t) { t.Abort(); }, {},
       {{Info, "OutputChannelTrigger.Abort()"}, {Error, "  " + Unsupported("71120A", "Abort")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "Abort"))},
      {"71110A", 2, [](Node& t) { t.SetTimer(Seconds(0.5)); }, {},
       {{Info, "OutputChannelTrigger.SetTimer(value=0.5s)"}, {Error, "  " + Unsupported("71110A", "SetTimer")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetTimer"))},
      {"STU71312A", 2, [](Node& t) { t.GetLevel(); }, {},
       {{Info, "OutputChannelTrigger.GetLevel()"}, {Error, "  " + Unsupported("STU71312A", "GetLevel")}},
       {}, Refused<NotSupported>(Unsupported("STU71312A", "GetLevel"))},
      {"71120A", 2, [](Node& t) { t.SetLevel(1.0); }, {},
       {{Info, "OutputChannelTrigger.SetLevel(value=1)"}, {Error, "  " + Unsupported("71120A", "SetLevel")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "SetLevel"))},
      {"71110A", 2, [](Node& t) { t.GetCount(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelTrigger.GetCount(count=Default)"}, {Error, "  " + Unsupported("71110A", "GetCount")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "GetCount"))},
      {"71110A", 2, [](Node& t) { t.SetInitiateContinuousAllEnabled(true); }, {},
       {{Info, "OutputChannelTrigger.SetInitiateContinuousAllEnabled(value=True)"},
        {Error, "  " + Unsupported("71110A", "SetInitiateContinuousAllEnabled")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetInitiateContinuousAllEnabled"))},
      {"71422B", 2, [](Node& t) { t.SetSource(TriggerSource::Channel1); }, {},
       {{Info, "OutputChannelTrigger.SetSource(value=Channel1)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 2, [](Node& t) { t.SetSource(TriggerSource::Channel2); }, {},
       {{Info, "OutputChannelTrigger.SetSource(value=Channel2)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 2, [](Node& t) { t.SetSource(TriggerSource::Timer); }, {},
       {{Info, "OutputChannelTrigger.SetSource(value=Timer)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 2, [](Node& t) { t.SetLevel(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelTrigger.SetLevel(triggerLevel=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 2, [](Node& t) { t.SetDelay(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelTrigger.SetDelay(delay=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 2, [](Node& t) { t.GetDelay(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelTrigger.GetDelay(delay=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

// Values outside the enumeration pass the source rules and fail in the keyword conversion.
TEST_F(OutputChannelTriggerTest, SourceWithoutKeywordFailsBeforeSending) {
  Simulate("71422B");
  // The trace prints the raw number -1 where a keyword would go. The entry line is the only trace:
  // this failure adds no Error line.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { NodeOf(1).SetSource(static_cast<TriggerSource>(-1)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::TriggerSource', value = -1");
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelTrigger.SetSource(value=-1)"}}));
  EXPECT_TRUE(Commands().empty());
}

// The count is read as a number and truncated; the plain getter traces the number read, the
// limit getter the int.
TEST_F(OutputChannelTriggerTest, CountsAreTruncatedNumbers) {
  // Instrument mode parses the real replies, so a count can come back as a non-integer number.
  Instrument("71422B");
  // The four answers are consumed in order by the four count reads that follow.
  for (const char* answer : {"3.7", "-3.7", "3.7", "3e10"}) Answer(answer);
  // 3.7 truncates toward zero to 3, and -3.7 truncates to -3, not -4.
  EXPECT_EQ(NodeOf(1).GetCount(), 3);
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: value=3.7"}));
  EXPECT_EQ(NodeOf(1).GetCount(), -3);
  // The Maximum form reads the third answer, 3.7, and traces its int result as ret=3.
  EXPECT_EQ(NodeOf(1).GetCount(MaxMinDef::Maximum), 3);
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=3"}));
  Clear();
  // 3e10 is beyond int range, so the conversion throws std::out_of_range and quotes the value as
  // 3e+10. The trace stops at the entry line, with no Returned line.
  EXPECT_EQ(ThrownText<std::out_of_range>([&] { NodeOf(1).GetCount(); }), "Instrument value out of int range: 3e+10");
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelTrigger.GetCount()"}}));
}

TEST_F(OutputChannelTriggerTest, DefaultQueriesOnAnInstrumentSetTheDefaultFirst) {
  Instrument("STU71312A");
  // +1.0E-03 answers the delay query that follows the emulated DEF set.
  Answer("+1.0E-03");
  EXPECT_EQ(NodeOf(1).GetDelay(MaxMinDef::Default), Seconds(1e-3));
  Answer("+2.0E+00");
  // No TRIG2:SOUR TIM appears, because the Default emulation uses the limit form of SetTimer,
  // which selects no source.
  EXPECT_EQ(NodeOf(2).GetTimer(MaxMinDef::Default), Seconds(2));  // the source stays as it is
  // STU71312A supports both Default queries, and each one is a DEF set followed by the plain query
  // on that channel.
  EXPECT_EQ(Commands(), (Texts{"TRIG1:DEL DEF", "TRIG1:DEL?", "TRIG2:TIM DEF", "TRIG2:TIM?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelTrigger.GetDelay(delay=Default)"},
                            {Info, "OutputChannelTrigger.SetDelay(delay=Default)"},
                            {Info, "  Returned: ret=0.001s"},
                            {Info, "OutputChannelTrigger.GetTimer(timer=Default)"},
                            {Info, "OutputChannelTrigger.SetTimer(timer=Default)"},
                            {Info, "  Returned: ret=2s"}}));
}

// A failing source selection ends the timer setting before its period is sent.
TEST_F(OutputChannelTriggerTest, TimerStopsWhenTheSourceSelectionFails) {
  Instrument("71422B", ", QueryInstrStatus=true");
  // With status queries on, the reply 16 to the status check after the source selection is
  // reported as an instrument error.
  Answer("16");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { NodeOf(1).SetTimer(Seconds(0.5)); }),
            "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  // Only the source selection and its status check go out; TRIG1:TIM is never sent.
  EXPECT_EQ(Commands(), (Texts{"TRIG1:SOUR TIM", "*ESR?"}));
}

TEST_F(OutputChannelTriggerTest, EveryChannelHasBurstMarkerSweepAndTrigger) {
  // On both a plain model and an STU model, the burst, marker, sweep and trigger nodes are
  // children of their channel.
  for (const char* model : {"71110A", "STU71312A"}) {
    Simulate(model);
    for (int n : {1, 2}) {
      auto& channel = Channel(n);
      EXPECT_EQ(channel.GetBurstNode()->GetParent().get(), &channel);
      EXPECT_EQ(channel.GetMarkerNode()->GetParent().get(), &channel);
      EXPECT_EQ(channel.GetSweepNode()->GetParent().get(), &channel);
      EXPECT_EQ(channel.GetTriggerNode()->GetParent().get(), &channel);
      // Each of these four children must also have its public handle.
      EXPECT_TRUE(channel.GetBurstHandle() && channel.GetMarkerHandle() && channel.GetSweepHandle() &&
                  channel.GetTriggerHandle());
    }
    // Building the nodes sends no commands.
    EXPECT_TRUE(Commands().empty());
    TearDown();
  }
}

TEST_F(OutputChannelTriggerTest, OwnsItsViewOfTheTriggerOutput) {
  Simulate("71422B");
  auto& trigger = *Channel(1).GetTriggerNode();
  // The output trigger node sits under the trigger node, not directly under the channel.
  EXPECT_EQ(trigger.GetOutputTriggerNode()->GetParent().get(), &trigger);
  const auto& handle = Channel(1).GetTriggerHandle()->OutputTrigger();
  ASSERT_TRUE(handle);
  // OutputTrigger() returns a reference to the same stored handle on each call.
  EXPECT_EQ(&Channel(1).GetTriggerHandle()->OutputTrigger(), &handle);
  handle->SetSource(TriggerSource::Channel2);
  // The output trigger command carries no channel number, and its trace names its own class.
  EXPECT_EQ(Commands(), (Texts{"OUTP:TRIG:SOUR CH2"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelTriggerOutputTrigger.SetSource(value=Channel2)"}}));
  // Channel 2's output trigger node reads back Channel2 after the set made through channel 1, so
  // both channels see one simulated setting.
  EXPECT_EQ(Channel(2).GetTriggerNode()->GetOutputTriggerNode()->GetSource(), TriggerSource::Channel2);
}

}  // namespace
}  // namespace Morvane::Orvix
