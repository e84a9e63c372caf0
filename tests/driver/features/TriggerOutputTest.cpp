// The instrument's trigger output, through the output stage's trigger and the channel trigger's
// output trigger: the same commands, gate and source rule under two trace classes.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "driver/features/sweep/SweepNodes.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using OutputTrigger = OrvixOutputChannelOutputTriggerImplSuper;
using ChannelTriggerOutput = OrvixOutputChannelTriggerOutputTriggerImplSuper;

// Each Run case gives a model, a channel number, the call on that channel's output-stage trigger,
// the expected commands and trace lines and, for refusals, the expected exception.
class TriggerOutputTest : public NodeCaseTest<OutputTrigger> {
 protected:
  Node& NodeOf(int n) override { return *Channel(n).GetOutputNode()->GetTriggerNode(); }
  // Gives the same node typed for direct calls made outside Run.
  OutputTrigger& TriggerOf(int n) { return NodeOf(n); }
};

// Channel 2 of a two-channel model and a single-channel model: no command carries a channel.
TEST_F(TriggerOutputTest, CommandsAndTraces) {
  // Enabled is sent as 1 or 0, slope as NEG or POS, source as CH1 or CH2, on every model.
  // Simulated getters answer False, Negative and Bus.
  Run({
      {"71110A", 2, [](OutputTrigger& t) { t.SetEnabled(true); }, {"OUTP:TRIG 1"},
       {{Info, "OutputChannelOutputTrigger.SetEnabled(value=True)"}}},
      {"71422B", 2, [](OutputTrigger& t) { t.SetEnabled(false); }, {"OUTP:TRIG 0"},
       {{Info, "OutputChannelOutputTrigger.SetEnabled(value=False)"}}},
      {"71120A", 2, [](OutputTrigger& t) { t.GetEnabled(); }, {"OUTP:TRIG?"},
       {{Info, "OutputChannelOutputTrigger.GetEnabled()"}, {Info, "  Returned: value=False"}}},
      {"71120A", 2, [](OutputTrigger& t) { t.SetSlope(TriggerSlope::Negative); }, {"OUTP:TRIG:SLOP NEG"},
       {{Info, "OutputChannelOutputTrigger.SetSlope(value=Negative)"}}},
      {"71422B", 2, [](OutputTrigger& t) { t.SetSlope(TriggerSlope::Positive); }, {"OUTP:TRIG:SLOP POS"},
       {{Info, "OutputChannelOutputTrigger.SetSlope(value=Positive)"}}},
      {"71422B", 2, [](OutputTrigger& t) { t.GetSlope(); }, {"OUTP:TRIG:SLOP?"},
       {{Info, "OutputChannelOutputTrigger.GetSlope()"}, {Info, "  Returned: value=Negative"}}},
      {"71422B", 2, [](OutputTrigger& t) { t.SetSource(TriggerSource::Channel2); }, {"OUTP:TRIG:SOUR CH2"},
       {{Info, "OutputChannelOutputTrigger.SetSource(value=Channel2)"}}},
      {"71422B", 2, [](OutputTrigger& t) { t.SetSource(TriggerSource::Channel1); }, {"OUTP:TRIG:SOUR CH1"},
       {{Info, "OutputChannelOutputTrigger.SetSource(value=Channel1)"}}},
      {"71422B", 2, [](OutputTrigger& t) { t.GetSource(); }, {"OUTP:TRIG:SOUR?"},
       {{Info, "OutputChannelOutputTrigger.GetSource()"}, {Info, "  Returned: value=Bus"}}},
  });
}

// Nothing is sent. The gate comes before the source rule; the source rule is untraced.
TEST_F(TriggerOutputTest, Refusals) {
  // 71110A has no source setting and 71120A neither sets nor reads it: these gate refusals add an
  // Error trace line. On models that pass the gate, Bus, Timer and an unnamed value fail the
  // source rule as Invalid Argument; the unnamed value is traced as its number.
  Run({
      {"71110A", 2, [](OutputTrigger& t) { t.SetSource(TriggerSource::Bus); }, {},
       {{Info, "OutputChannelOutputTrigger.SetSource(value=Bus)"}, {Error, "  " + Unsupported("71110A", "SetSource")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetSource"))},
      {"71120A", 2, [](OutputTrigger& t) { t.SetSource(TriggerSource::Channel1); }, {},
       {{Info, "OutputChannelOutputTrigger.SetSource(value=Channel1)"},
        {Error, "  " + Unsupported("71120A", "SetSource")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "SetSource"))},
      {"71120A", 2, [](OutputTrigger& t) { t.GetSource(); }, {},
       {{Info, "OutputChannelOutputTrigger.GetSource()"}, {Error, "  " + Unsupported("71120A", "GetSource")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "GetSource"))},
      {"71422B", 2, [](OutputTrigger& t) { t.SetSource(TriggerSource::Bus); }, {},
       {{Info, "OutputChannelOutputTrigger.SetSource(value=Bus)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71312A", 2, [](OutputTrigger& t) { t.SetSource(TriggerSource::Timer); }, {},
       {{Info, "OutputChannelOutputTrigger.SetSource(value=Timer)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 2, [](OutputTrigger& t) { t.SetSource(static_cast<TriggerSource>(-1)); }, {},
       {{Info, "OutputChannelOutputTrigger.SetSource(value=-1)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
  // A slope without keyword fails in the conversion, before anything is written.
  Simulate("71422B");
  // 2 names no slope. 7 is traced as the named Negative plus the leftover 6 and fails the same
  // way.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { TriggerOf(1).SetSlope(static_cast<TriggerSlope>(2)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::TriggerSlope', value = 2");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { TriggerOf(1).SetSlope(static_cast<TriggerSlope>(7)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::TriggerSlope', value = Negative|6");
  // Both attempts are traced before the conversion fails.
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutputTrigger.SetSlope(value=2)"},
                            {Info, "OutputChannelOutputTrigger.SetSlope(value=Negative|6)"}}));
  EXPECT_TRUE(Commands().empty());
}

TEST_F(TriggerOutputTest, ThroughThePublicHandle) {
  Simulate("71422B");
  const auto& trigger = Channel(1).GetOutputHandle()->Trigger();
  // Through the public handle the source rule throws std::invalid_argument with the same text.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { trigger->SetSource(TriggerSource::Bus); }), "Invalid Argument");
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutputTrigger.SetSource(value=Bus)"}}));
  EXPECT_TRUE(Commands().empty());
  TearDown();
  Instrument("71422B");
  // Answers are taken in query order: "IMM" reads as Immediate, "POS" as Positive.
  Answer("IMM");
  Answer("POS");
  EXPECT_EQ(Channel(2).GetOutputHandle()->Trigger()->GetSource(), TriggerSource::Immediate);
  EXPECT_EQ(Channel(2).GetOutputHandle()->Trigger()->GetSlope(), TriggerSlope::Positive);
  EXPECT_EQ(Commands(), (Texts{"OUTP:TRIG:SOUR?", "OUTP:TRIG:SLOP?"}));
}

// One instrument setting: what one channel's node (of either class) sets, every other reads.
TEST_F(TriggerOutputTest, SimulatedSettingIsSharedByEveryNode) {
  Simulate("71422B");
  // Channel-trigger nodes made directly for channels 1 and 2; both start from the simulation's
  // Negative, Bus and disabled.
  auto channelTrigger1 = Make<OrvixOutputChannelTriggerOutputTriggerImpl>(1);
  auto channelTrigger2 = Make<OrvixOutputChannelTriggerOutputTriggerImpl>(2);
  EXPECT_EQ(channelTrigger1->GetSlope(), TriggerSlope::Negative);
  EXPECT_EQ(channelTrigger1->GetSource(), TriggerSource::Bus);
  EXPECT_FALSE(channelTrigger1->GetEnabled());
  Clear();
  channelTrigger2->SetSource(TriggerSource::Channel1);
  // The command carries no channel even though channel 2's node sent it.
  EXPECT_EQ(Commands(), (Texts{"OUTP:TRIG:SOUR CH1"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelTriggerOutputTrigger.SetSource(value=Channel1)"}}));
  EXPECT_EQ(channelTrigger1->GetSource(), TriggerSource::Channel1);
  EXPECT_EQ(TriggerOf(2).GetSource(), TriggerSource::Channel1);
  // Writes through the output-stage nodes show up in the channel-trigger nodes of the other
  // channel.
  TriggerOf(1).SetSlope(TriggerSlope::Positive);
  TriggerOf(2).SetEnabled(true);
  EXPECT_EQ(channelTrigger2->GetSlope(), TriggerSlope::Positive);
  EXPECT_TRUE(channelTrigger1->GetEnabled());
}

// The two classes differ only in their trace class.
TEST_F(TriggerOutputTest, BothClassesDifferOnlyInTheirTraceNames) {
  // Seven calls per class in the same order; index i pairs them, ending with External, which
  // passes the gate.
  const std::function<void(OutputTrigger&)> viaOutput[] = {
      [](OutputTrigger& t) { t.SetEnabled(true); },
      [](OutputTrigger& t) { t.GetEnabled(); },
      [](OutputTrigger& t) { t.SetSlope(TriggerSlope::Negative); },
      [](OutputTrigger& t) { t.GetSlope(); },
      [](OutputTrigger& t) { t.SetSource(TriggerSource::Channel2); },
      [](OutputTrigger& t) { t.GetSource(); },
      [](OutputTrigger& t) { t.SetSource(TriggerSource::External); }};
  const std::function<void(ChannelTriggerOutput&)> viaChannelTrigger[] = {
      [](ChannelTriggerOutput& t) { t.SetEnabled(true); },
      [](ChannelTriggerOutput& t) { t.GetEnabled(); },
      [](ChannelTriggerOutput& t) { t.SetSlope(TriggerSlope::Negative); },
      [](ChannelTriggerOutput& t) { t.GetSlope(); },
      [](ChannelTriggerOutput& t) { t.SetSource(TriggerSource::Channel2); },
      [](ChannelTriggerOutput& t) { t.GetSource(); },
      [](ChannelTriggerOutput& t) { t.SetSource(TriggerSource::External); }};
  // 71422B accepts sources and 71110A refuses them, so both successful and refused paths are
  // compared.
  for (const char* model : {"71422B", "71110A"}) {
    Simulate(model);
    auto channelTrigger = Make<OrvixOutputChannelTriggerOutputTriggerImpl>(2);
    // Clears the records, runs the call and returns the recorded lines with the exception text,
    // which stays empty when nothing is thrown.
    const auto run = [&](auto&& call) {
      Clear();
      std::string thrown;
      try {
        call();
      } catch (const std::exception& e) {
        thrown = e.what();
      }
      return std::make_pair(AllLines(), thrown);
    };
    for (std::size_t i = 0; i < std::size(viaOutput); ++i) {
      auto [outputLines, outputThrown] = run([&] { viaOutput[i](TriggerOf(2)); });
      // The second run sees the setting left by the first, but both set the same value, so getters
      // return the same in each pair.
      auto [channelLines, channelThrown] = run([&] { viaChannelTrigger[i](*channelTrigger); });
      for (auto& line : outputLines) {
        const auto at = line.second.find("OutputChannelOutputTrigger.");
        // 26 is the length of "OutputChannelOutputTrigger"; only its first occurrence per line is
        // renamed before comparing.
        if (at != std::string::npos) line.second.replace(at, 26, "OutputChannelTriggerOutputTrigger");
      }
      EXPECT_EQ(channelLines, outputLines) << model << " " << i;
      EXPECT_EQ(channelThrown, outputThrown) << model << " " << i;
    }
    // Drops this model's driver before the next model is simulated.
    TearDown();
  }
}

}  // namespace
}  // namespace Morvane::Orvix
