// The PRBS node and its transition: the gate on the single-channel models, the bit rate's
// integer reads and traces, and the sequence types per model.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Seconds = std::chrono::duration<double>;

// Rows receive the channel itself, and PRBS(c) and PRBSTransition(c) pick out the node each row
// calls.
class OutputChannelOutputFunctionPRBSTest : public ChannelCaseTest {};

// SetBitRate takes an int or a MaxMinDef limit, and 71120A is gated. A row's sixth field is the
// reply queued for the query, so "+1.920000000000000E+04" is read as 19200.
TEST_F(OutputChannelOutputFunctionPRBSTest, PRBS) {
  // "1234.5" becomes 1234, traced as 1234.5 by the plain getter and as ret=1234 by the MaxMinDef
  // getter. 3E+09 is above the int maximum of 2147483647, so the read throws out_of_range,
  // printing 3e+09, with no Returned line. The sequence types allowed depend on the model. PN32 is
  // refused on STU71312A but sent by 71822A, and PN8 is refused on 71422B. Such refusals are
  // InvalidArgument, with no command and no Error line.
  Run({
      {"71422B", 1, [](Chan& c) { PRBS(c).SetBitRate(1000); }, {"SOUR1:FUNC:PRBS:BRAT 1000"},
       {{Info, "OutputChannelOutputFunctionPRBS.SetBitRate(value=1000)"}}},
      {"71422B", 1, [](Chan& c) { PRBS(c).SetBitRate(MaxMinDef::Minimum); }, {"SOUR1:FUNC:PRBS:BRAT MIN"},
       {{Info, "OutputChannelOutputFunctionPRBS.SetBitRate(bRate=Minimum)"}}},
      {"71120A", 1, [](Chan& c) { PRBS(c).SetBitRate(1000); }, {},
       {{Info, "OutputChannelOutputFunctionPRBS.SetBitRate(value=1000)"},
        {Error, "  Operation is not supported for model 71120A in SetBitRate"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetBitRate")},
      {"71422B", 1, [](Chan& c) { EXPECT_EQ(PRBS(c).GetBitRate(), 19200); }, {"SOUR1:FUNC:PRBS:BRAT?"},
       {{Info, "OutputChannelOutputFunctionPRBS.GetBitRate()"}, {Info, "  Returned: value=19200"}},
       {"+1.920000000000000E+04"}},
      // The plain getter traces the number as read, the MaxMinDef getter the int.
      {"71422B", 1, [](Chan& c) { EXPECT_EQ(PRBS(c).GetBitRate(), 1234); }, {"SOUR1:FUNC:PRBS:BRAT?"},
       {{Info, "OutputChannelOutputFunctionPRBS.GetBitRate()"}, {Info, "  Returned: value=1234.5"}}, {"1234.5"}},
      {"71422B", 2, [](Chan& c) { EXPECT_EQ(PRBS(c).GetBitRate(MaxMinDef::Maximum), 1234); },
       {"SOUR2:FUNC:PRBS:BRAT? MAX"},
       {{Info, "OutputChannelOutputFunctionPRBS.GetBitRate(bRate=Maximum)"}, {Info, "  Returned: ret=1234"}},
       {"1234.5"}},
      {"71422B", 1, [](Chan& c) { PRBS(c).GetBitRate(); }, {"SOUR1:FUNC:PRBS:BRAT?"},
       {{Info, "OutputChannelOutputFunctionPRBS.GetBitRate()"}}, {"3E+09"},
       Refused<std::out_of_range>("Instrument value out of int range: 3e+09")},
      {"71422B", 1, [](Chan& c) { PRBS(c).SetDataFormat(PRBSSequenceType::PN8); }, {},
       {{Info, "OutputChannelOutputFunctionPRBS.SetDataFormat(value=PN8)"}}, {},
       Refused<InvalidArgument>(kInvalidArgument)},
      {"STU71312A", 1, [](Chan& c) { PRBS(c).SetDataFormat(PRBSSequenceType::PN32); }, {},
       {{Info, "OutputChannelOutputFunctionPRBS.SetDataFormat(value=PN32)"}}, {},
       Refused<InvalidArgument>(kInvalidArgument)},
      {"STU71312A", 1, [](Chan& c) { PRBS(c).SetDataFormat(PRBSSequenceType::PN7); }, {"SOUR1:FUNC:PRBS:DATA PN7"},
       {{Info, "OutputChannelOutputFunctionPRBS.SetDataFormat(value=PN7)"}}},
      {"71422B", 1, [](Chan& c) { PRBS(c).SetDataFormat(PRBSSequenceType::PN23); }, {"SOUR1:FUNC:PRBS:DATA PN23"},
       {{Info, "OutputChannelOutputFunctionPRBS.SetDataFormat(value=PN23)"}}},
      {"71822A", 2, [](Chan& c) { PRBS(c).SetDataFormat(PRBSSequenceType::PN32); }, {"SOUR2:FUNC:PRBS:DATA PN32"},
       {{Info, "OutputChannelOutputFunctionPRBS.SetDataFormat(value=PN32)"}}},
      {"71809A", 1, [](Chan& c) { PRBS(c).SetDataFormat(PRBSSequenceType::PN3); }, {"SOUR1:FUNC:PRBS:DATA PN3"},
       {{Info, "OutputChannelOutputFunctionPRBS.SetDataFormat(value=PN3)"}}},
      // The gate comes before the sequence type rule.
      {"71110A", 1, [](Chan& c) { PRBS(c).SetDataFormat(PRBSSequenceType::PN7); }, {},
       {{Info, "OutputChannelOutputFunctionPRBS.SetDataFormat(value=PN7)"},
        {Error, "  Operation is not supported for model 71110A in SetDataFormat"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SetDataFormat")},
      // Never set in simulation: "PN10" sorts first.
      {"71422B", 1, [](Chan& c) { EXPECT_EQ(PRBS(c).GetDataFormat(), PRBSSequenceType::PN10); },
       {"SOUR1:FUNC:PRBS:DATA?"},
       {{Info, "OutputChannelOutputFunctionPRBS.GetDataFormat()"}, {Info, "  Returned: value=PN10"}}},
  });
}

// Edge times take std::chrono durations in seconds. Seconds(1e-8) is written as 1e-08 and traced
// with an s suffix, and 71110A is gated. With a reply queued, Default on 71822A sends DEF and then
// the query, returning 1e-08s. Without one, only the query goes out and 0s comes back.
TEST_F(OutputChannelOutputFunctionPRBSTest, Transition) {
  // count() gives the seconds as a double, so the reply "+2.5E-08" is checked as 2.5e-8.
  Run({
      {"71422B", 1, [](Chan& c) { PRBSTransition(c).SetEdgeTime(Seconds(1e-8)); }, {"SOUR1:FUNC:PRBS:TRAN 1e-08"},
       {{Info, "OutputChannelOutputFunctionPRBSTransition.SetEdgeTime(value=1e-08s)"}}},
      {"71110A", 1, [](Chan& c) { PRBSTransition(c).GetEdgeTime(); }, {},
       {{Info, "OutputChannelOutputFunctionPRBSTransition.GetEdgeTime()"},
        {Error, "  Operation is not supported for model 71110A in GetEdgeTime"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetEdgeTime")},
      {"71422B", 1, [](Chan& c) { EXPECT_EQ(PRBSTransition(c).GetEdgeTime(MaxMinDef::Maximum).count(), 2.5e-8); },
       {"SOUR1:FUNC:PRBS:TRAN? MAX"},
       {{Info, "OutputChannelOutputFunctionPRBSTransition.GetEdgeTime(edgeTime=Maximum)"},
        {Info, "  Returned: ret=2.5e-08s"}},
       {"+2.5E-08"}},
      {"71822A", 2, [](Chan& c) { PRBSTransition(c).GetEdgeTime(MaxMinDef::Default); },
       {"SOUR2:FUNC:PRBS:TRAN DEF", "SOUR2:FUNC:PRBS:TRAN?"},
       {{Info, "OutputChannelOutputFunctionPRBSTransition.GetEdgeTime(edgeTime=Default)"},
        {Info, "OutputChannelOutputFunctionPRBSTransition.SetEdgeTime(edgeTime=Default)"},
        {Info, "  Returned: ret=1e-08s"}},
       {"1E-08"}},
      {"71822A", 2, [](Chan& c) { PRBSTransition(c).GetEdgeTime(MaxMinDef::Default); }, {"SOUR2:FUNC:PRBS:TRAN?"},
       {{Info, "OutputChannelOutputFunctionPRBSTransition.GetEdgeTime(edgeTime=Default)"},
        {Info, "  Returned: ret=0s"}}},
  });
}

// Simulated state is kept per channel. Setting PN23 on channel 2 leaves channel 1 at the value it
// reads when never set.
TEST_F(OutputChannelOutputFunctionPRBSTest, SequenceTypeReadsBack) {
  Simulate("71822A");
  // The channel is passed to PRBS directly, outside the Run table.
  PRBS(Channel(2)).SetDataFormat(PRBSSequenceType::PN23);
  EXPECT_EQ(PRBS(Channel(2)).GetDataFormat(), PRBSSequenceType::PN23);
  // Channel 1 was never set, so it still reads PN10.
  EXPECT_EQ(PRBS(Channel(1)).GetDataFormat(), PRBSSequenceType::PN10);
}

}  // namespace
}  // namespace Morvane::Orvix
