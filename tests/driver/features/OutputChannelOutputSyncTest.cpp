// The sync output: instrument-wide enable and source, the channel's own mode and polarity.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Sync = OrvixOutputChannelOutputSyncImplSuper;

// Runs the shared row cases against the sync node under a channel's output stage. NodeOf reaches
// that node, and SyncOf returns it as the sync type.
class OutputChannelOutputSyncTest : public NodeCaseTest<Sync> {
 protected:
  Node& NodeOf(int n) override { return *Channel(n).GetOutputNode()->GetSyncNode(); }
  Sync& SyncOf(int n) { return NodeOf(n); }
};

TEST_F(OutputChannelOutputSyncTest, CommandsAndTraces) {
  // Enable and source go out as "OUTP:SYNC" with no channel number, on either channel and on
  // single-channel models too. Mode and polarity carry the channel, as in "OUTP2:SYNC:MODE".
  // Simulated reads give False, Channel1, Carrier and Inverted.
  Run({
      {"71422B", 2, [](Sync& s) { s.SetEnabled(true); }, {"OUTP:SYNC 1"},
       {{Info, "OutputChannelOutputSync.SetEnabled(value=True)"}}},
      {"71110A", 1, [](Sync& s) { s.SetEnabled(true); }, {"OUTP:SYNC 1"},
       {{Info, "OutputChannelOutputSync.SetEnabled(value=True)"}}},
      {"71120A", 2, [](Sync& s) { s.SetEnabled(false); }, {"OUTP:SYNC 0"},
       {{Info, "OutputChannelOutputSync.SetEnabled(value=False)"}}},
      {"71120A", 2, [](Sync& s) { s.GetEnabled(); }, {"OUTP:SYNC?"},
       {{Info, "OutputChannelOutputSync.GetEnabled()"}, {Info, "  Returned: value=False"}}},
      {"71422B", 1, [](Sync& s) { s.SetSource(SyncSource::Channel2); }, {"OUTP:SYNC:SOUR CH2"},
       {{Info, "OutputChannelOutputSync.SetSource(value=Channel2)"}}},
      {"71422B", 2, [](Sync& s) { s.SetSource(SyncSource::Channel2); }, {"OUTP:SYNC:SOUR CH2"},
       {{Info, "OutputChannelOutputSync.SetSource(value=Channel2)"}}},
      {"71422B", 2, [](Sync& s) { s.GetSource(); }, {"OUTP:SYNC:SOUR?"},
       {{Info, "OutputChannelOutputSync.GetSource()"}, {Info, "  Returned: value=Channel1"}}},
      {"71422B", 2, [](Sync& s) { s.SetMode(SyncMode::Marker); }, {"OUTP2:SYNC:MODE MARK"},
       {{Info, "OutputChannelOutputSync.SetMode(value=Marker)"}}},
      {"71422B", 2, [](Sync& s) { s.GetMode(); }, {"OUTP2:SYNC:MODE?"},
       {{Info, "OutputChannelOutputSync.GetMode()"}, {Info, "  Returned: value=Carrier"}}},
      {"71422B", 1, [](Sync& s) { s.SetPolarity(SyncPolarity::Inverted); }, {"OUTP1:SYNC:POL INV"},
       {{Info, "OutputChannelOutputSync.SetPolarity(value=Inverted)"}}},
      {"71422B", 2, [](Sync& s) { s.GetPolarity(); }, {"OUTP2:SYNC:POL?"},
       {{Info, "OutputChannelOutputSync.GetPolarity()"}, {Info, "  Returned: value=Inverted"}}},
  });
}

TEST_F(OutputChannelOutputSyncTest, SingleChannelModelsLackSourceModeAndPolarity) {
  // On 71110A and 71120A the source, mode and polarity calls throw NotSupported, with the text
  // that Unsupported builds from the model and the method. Each traces that text as an Error line
  // indented by two spaces, and nothing is sent.
  Run({
      {"71110A", 2, [](Sync& s) { s.GetSource(); }, {},
       {{Info, "OutputChannelOutputSync.GetSource()"}, {Error, "  " + Unsupported("71110A", "GetSource")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "GetSource"))},
      {"71120A", 2, [](Sync& s) { s.SetSource(SyncSource::Channel1); }, {},
       {{Info, "OutputChannelOutputSync.SetSource(value=Channel1)"},
        {Error, "  " + Unsupported("71120A", "SetSource")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "SetSource"))},
      {"71120A", 2, [](Sync& s) { s.GetMode(); }, {},
       {{Info, "OutputChannelOutputSync.GetMode()"}, {Error, "  " + Unsupported("71120A", "GetMode")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "GetMode"))},
      {"71110A", 2, [](Sync& s) { s.SetMode(SyncMode::Normal); }, {},
       {{Info, "OutputChannelOutputSync.SetMode(value=Normal)"}, {Error, "  " + Unsupported("71110A", "SetMode")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "SetMode"))},
      {"71110A", 2, [](Sync& s) { s.GetPolarity(); }, {},
       {{Info, "OutputChannelOutputSync.GetPolarity()"}, {Error, "  " + Unsupported("71110A", "GetPolarity")}},
       {}, Refused<NotSupported>(Unsupported("71110A", "GetPolarity"))},
      {"71120A", 2, [](Sync& s) { s.SetPolarity(SyncPolarity::Normal); }, {},
       {{Info, "OutputChannelOutputSync.SetPolarity(value=Normal)"},
        {Error, "  " + Unsupported("71120A", "SetPolarity")}},
       {}, Refused<NotSupported>(Unsupported("71120A", "SetPolarity"))},
  });
}

TEST_F(OutputChannelOutputSyncTest, SimulatedReadsAndSharedSettings) {
  Simulate("71422B");
  // Settings never set in simulation read their defaults: Channel1, Carrier, Inverted and
  // disabled.
  EXPECT_EQ(SyncOf(1).GetSource(), SyncSource::Channel1);
  EXPECT_EQ(SyncOf(1).GetMode(), SyncMode::Carrier);
  EXPECT_EQ(SyncOf(1).GetPolarity(), SyncPolarity::Inverted);
  EXPECT_FALSE(SyncOf(1).GetEnabled());
  // Mode is the channel's own; enable and source are shared by both channels.
  SyncOf(1).SetMode(SyncMode::Marker);
  EXPECT_EQ(SyncOf(1).GetMode(), SyncMode::Marker);
  EXPECT_EQ(SyncOf(2).GetMode(), SyncMode::Carrier);
  // Enable and source set through channel 2 read back through channel 1, matching the channel-less
  // "OUTP:SYNC" commands they send.
  SyncOf(2).SetEnabled(true);
  SyncOf(2).SetSource(SyncSource::Channel2);
  EXPECT_TRUE(SyncOf(1).GetEnabled());
  EXPECT_EQ(SyncOf(1).GetSource(), SyncSource::Channel2);
}

TEST_F(OutputChannelOutputSyncTest, KeywordsAreMatchedExactly) {
  Instrument("71422B");
  // Answers are taken in the order queued: the first query gets "NORM" and the second gets "norm".
  Answer("NORM");
  Answer("norm");
  EXPECT_EQ(SyncOf(1).GetPolarity(), SyncPolarity::Normal);
  // Keyword matching is case-sensitive, so "norm" throws a runtime_error naming both the text and
  // the enumeration.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { SyncOf(1).GetPolarity(); }),
            "Invalid string value 'norm' for enumeration 'enum Morvane::Orvix::SyncPolarity'");
  // The failed read had still sent its query.
  EXPECT_EQ(Commands(), (Texts{"OUTP1:SYNC:POL?", "OUTP1:SYNC:POL?"}));
}

}  // namespace
}  // namespace Morvane::Orvix
