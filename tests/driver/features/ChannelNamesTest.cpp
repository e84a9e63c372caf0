// The driver-wide channel interface: fixed answers, no I/O, no refusal.

#include "driver/features/services/ServiceNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;

class ChannelNamesTest : public NodeTest {};

TEST_F(ChannelNamesTest, FixedAnswersWithoutIo) {
  for (const char* model : {"71422B", "71110A", "STU71311A"}) {
    Simulate(model);
    auto channel = Make<OrvixChannelImpl>();
    // Every index gets an empty name, including 0, a negative index and one far out of range.
    for (const int index : {1, 0, -1, 1000}) EXPECT_EQ(channel->GetName(index), "");
    EXPECT_EQ(channel->GetCount(), 0);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Calls().front(), (Line{Info, "Channel.GetName(index=1)"}));
    EXPECT_EQ(Calls()[1], (Line{Info, "  Returned: ret="}));
    // Four GetName calls leave two lines each, indices 0 to 7. GetCount's call and return lines
    // therefore sit at 8 and 9, ten lines in all.
    EXPECT_EQ(Calls().size(), 10u);
    EXPECT_EQ(Calls()[8], (Line{Info, "Channel.GetCount()"}));
    EXPECT_EQ(Calls()[9], (Line{Info, "  Returned: value=0"}));
    TearDown();
  }
}

}  // namespace
}  // namespace Morvane::Orvix
