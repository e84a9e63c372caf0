// The channel collection and the channel node, under the stand-in root and end to end through
// the public Orvix object.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "driver/api/Orvix.h"
#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using OstrelLibraries::InvalidOperationException;

// These tests use the collection and Channel(n) directly rather than a per-node case list.
class OutputChannelTest : public NodeTest {};

TEST_F(OutputChannelTest, TwoChannelsOnEveryModelEachWithItsOutputStage) {
  for (const char* model : {"71110A", "STU71311A", "71809A"}) {
    Simulate(model);
    EXPECT_EQ(collection->GetCount(), 2);
    // GetCount is traced like any driver call, with an entry line and a Returned line.
    EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelCollection.GetCount()"}, {Info, "  Returned: value=2"}}));
    EXPECT_EQ(collection->GetName(0), "OutputChannel1");
    EXPECT_EQ(collection->GetName(1), "OutputChannel2");
    EXPECT_EQ(collection->GetItemNodes().size(), 2u);
    for (int n : {1, 2}) {
      auto& channel = Channel(n);
      EXPECT_EQ(channel.GetParent(), collection);
      EXPECT_EQ(channel.GetOutputNode()->GetParent().get(), &channel);
      // Repeated-capability indices are zero-based and names one-based: channel n has index n-1
      // and the name OutputChannel<n>.
      EXPECT_EQ(channel.GetOutputNode()->GetRCIndex(0), n - 1);
      EXPECT_EQ(channel.GetOutputNode()->GetRCName(0), "OutputChannel" + std::to_string(n));
      // All sixteen child handles must be non-null on every model listed. This includes features
      // an operation may refuse at call time, as the pulse period is refused on 71809A.
      for (const bool present :
           {!!channel.GetAMHandle(), !!channel.GetApplyHandle(), !!channel.GetBPSKHandle(),
            !!channel.GetBurstHandle(), !!channel.GetFMHandle(), !!channel.GetFSKHandle(),
            !!channel.GetMarkerHandle(), !!channel.GetOutputHandle(), !!channel.GetOutputFunctionHandle(),
            !!channel.GetPhaseLockHandle(), !!channel.GetPMHandle(), !!channel.GetPWMHandle(),
            !!channel.GetSumModulationHandle(), !!channel.GetSweepHandle(), !!channel.GetTriggerHandle(),
            !!channel.GetPulseHandle()})
        EXPECT_TRUE(present);
    }
    EXPECT_TRUE(Commands().empty());  // building the tree sends nothing
    // TearDown runs inside the loop, so each model starts from its own Simulate.
    TearDown();
  }
}

TEST_F(OutputChannelTest, NameAndTracking) {
  Simulate("STU71312A");
  auto& channel = Channel(1);
  EXPECT_EQ(channel.GetName(), "OutputChannel1");
  // Simulated tracking on STU71312A starts as Inverted. The set on channel 1 leaves channel 2
  // Inverted, so the value is kept per channel.
  EXPECT_EQ(channel.GetTracking(), ChannelTracking::Inverted);
  channel.SetTracking(ChannelTracking::OFF);
  EXPECT_EQ(channel.GetTracking(), ChannelTracking::OFF);
  EXPECT_EQ(Channel(2).GetTracking(), ChannelTracking::Inverted);
  // Each get in simulation still sends its query text, including the read of channel 2.
  EXPECT_EQ(Commands(), (Texts{"SOUR1:TRAC?", "SOUR1:TRAC OFF", "SOUR1:TRAC?", "SOUR2:TRAC?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannel.GetName()"},
                            {Info, "  Returned: value=OutputChannel1"},
                            {Info, "OutputChannel.GetTracking()"},
                            {Info, "  Returned: value=Inverted"},
                            {Info, "OutputChannel.SetTracking(value=OFF)"},
                            {Info, "OutputChannel.GetTracking()"},
                            {Info, "  Returned: value=OFF"},
                            {Info, "OutputChannel.GetTracking()"},
                            {Info, "  Returned: value=Inverted"}}));
  TearDown();
  Simulate("71120A");
  // On 71120A tracking is gated for both set and get, and the refusal comes before any command is
  // sent.
  EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>(
                [&] { Channel(2).SetTracking(ChannelTracking::ON); }),
            "Operation is not supported for model 71120A in SetTracking");
  EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { Channel(1).GetTracking(); }),
            "Operation is not supported for model 71120A in GetTracking");
  EXPECT_TRUE(Commands().empty());
}

// A refused name builds no channel subtree and leaves no node behind.
TEST_F(OutputChannelTest, RefusedNamesBuildNothing) {
  Simulate("71422B");
  EXPECT_EQ(ThrownText<InvalidOperationException>([&] { collection->AddOutputChannel("Output Channel", false, true); }),
            "Physical name 'Output Channel' invalid. Must only contain characters a-z, A-Z, 0-9, and _ with no spaces.");
  // The name check rejects spaces, and duplicates are matched regardless of case, so
  // OUTPUTCHANNEL1 collides with OutputChannel1.
  EXPECT_EQ(ThrownText<InvalidOperationException>([&] { collection->AddOutputChannel("OUTPUTCHANNEL1", false, true); }),
            "Physical name 'OUTPUTCHANNEL1' already exist in RepCap collection. Note the name is case insensitive.");
  // Both refusals leave exactly the two built channels, both in the item nodes and in Size.
  EXPECT_EQ(collection->GetItemNodes().size(), 2u);
  EXPECT_EQ(collection->Size(), 2);
  // A further channel takes the next index.
  collection->AddOutputChannel("Extra_3", true, false);
  // The added channel gets index 2, the next zero-based index after the two built channels.
  EXPECT_EQ(collection->GetItemNodes().at("Extra_3")->GetRCIndex(0), 2);
  EXPECT_EQ(collection->GetName(2), "Extra_3");
}

TEST_F(OutputChannelTest, SessionUpdateReachesEveryChannelNode) {
  Simulate("71422B");
  // Clearing the session on the collection reaches the channel and also the output node beneath
  // it.
  collection->SetSessionTree(nullptr);
  EXPECT_EQ(Channel(2).GetSession(), nullptr);
  EXPECT_EQ(Channel(2).GetOutputNode()->GetSession(), nullptr);
}

TEST(OutputChannelsThroughOrvix, CollectionLookupsAndOutputStage) {
  Orvix driver("", false, false, "Simulate=true, Model=71110A");
  const auto& channels = driver.OutputChannels();
  ASSERT_TRUE(channels);
  EXPECT_EQ(channels->GetCount(), 2);
  EXPECT_EQ(channels->GetName(1), "OutputChannel2");
  // Find accepts a name with a prefix before '!' and ignores case. GetItem rejects that same text
  // below, but it accepts the lowercase outputchannel1.
  auto found = channels->Find("x!OUTPUTCHANNEL1");
  ASSERT_FALSE(found == channels->End());
  EXPECT_EQ(found.GetName(), "OutputChannel1");
  EXPECT_EQ(found.GetItem(), channels->GetItem("outputchannel1"));
  EXPECT_EQ(ThrownText<InvalidOperationException>([&] { channels->GetItem("x!OUTPUTCHANNEL1"); }),
            "Physical name 'x!OUTPUTCHANNEL1' doesn't exist in RepCap collection.");
  // Integer indices are checked at both ends: 2 is past the last of two channels, and -1 is before
  // the first.
  EXPECT_EQ(ThrownText<InvalidOperationException>([&] { (*channels)[2]; }),
            "index '2' is out of range in RepCap collection.");
  EXPECT_EQ(ThrownText<InvalidOperationException>([&] { channels->GetName(-1); }),
            "index '-1' is out of range in RepCap collection.");
  // Begin, Next and End walk the channels in index order, and after the second Next the position
  // equals End.
  auto position = channels->Begin();
  EXPECT_EQ(position.GetName(), "OutputChannel1");
  channels->Next(position);
  EXPECT_EQ(position.GetName(), "OutputChannel2");
  channels->Next(position);
  EXPECT_TRUE(position == channels->End());

  const auto& second = (*channels)[1];
  EXPECT_EQ(second->GetName(), "OutputChannel2");
  second->Output()->SetFrequency(1000.0);
  EXPECT_EQ(second->Output()->GetFrequency(), 1000.0);
  // On 71110A the frequency command has no channel number, so a value set on channel 2 is read
  // back by channel 1 too.
  EXPECT_EQ((*channels)["OutputChannel1"]->Output()->GetFrequency(), 1000.0);  // the bare form is shared
  second->Output()->SetLoad(50.0);
  EXPECT_EQ(second->Output()->GetLoad(), 50.0);
  // The load command does carry the channel number, so channel 1 keeps its simulated 0.
  EXPECT_EQ((*channels)[0]->Output()->GetLoad(), 0.0);  // the load carries the channel number
  // Here a Default load query is refused as std::invalid_argument, and tracking is not supported
  // on 71110A.
  EXPECT_THROW(second->Output()->GetLoad(MaxMinDef::Default), std::invalid_argument);
  EXPECT_THROW(second->GetTracking(), OstrelLibraries::OperationNotSupportedException);
}

}  // namespace
}  // namespace Morvane::Orvix
