// The output function node: the shape rules per model, the keyword read with its simulated
// default, and the shape nodes it builds.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;

// Same empty fixture as the shapes test; each action gets a Chan&, and Function reaches that
// channel's output function node from it.
class OutputChannelOutputFunctionTest : public ChannelCaseTest {};

TEST_F(OutputChannelOutputFunctionTest, Function) {
  // The model's shape rules run before any keyword lookup. User is refused on 71422B and 71810A,
  // yet 71120A sends it bare as "FUNC USER" even for channel 2. 71110A refuses Arbitrary and PRBS
  // but takes DC. These refusals throw InvalidArgument and trace only the call line. On reads,
  // "RAMP" maps to Ramp, while a lowercase "sin" throws a runtime_error naming the text and leaves
  // no Returned line.
  Run({
      {"71422B", 1, [](Chan& c) { Function(c).SetFunction(FunctionShape::User); }, {},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=User)"}}, {}, Refused<InvalidArgument>(kInvalidArgument)},
      {"71810A", 1, [](Chan& c) { Function(c).SetFunction(FunctionShape::User); }, {},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=User)"}}, {}, Refused<InvalidArgument>(kInvalidArgument)},
      {"71120A", 2, [](Chan& c) { Function(c).SetFunction(FunctionShape::User); }, {"FUNC USER"},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=User)"}}},
      {"STU71312A", 2, [](Chan& c) { Function(c).SetFunction(FunctionShape::Triangle); }, {"SOUR2:FUNC TRI"},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=Triangle)"}}},
      {"STU71312A", 2, [](Chan& c) { Function(c).SetFunction(FunctionShape::PRBS); }, {"SOUR2:FUNC PRBS"},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=PRBS)"}}},
      {"71110A", 1, [](Chan& c) { Function(c).SetFunction(FunctionShape::Arbitrary); }, {},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=Arbitrary)"}}, {},
       Refused<InvalidArgument>(kInvalidArgument)},
      {"71110A", 1, [](Chan& c) { Function(c).SetFunction(FunctionShape::PRBS); }, {},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=PRBS)"}}, {}, Refused<InvalidArgument>(kInvalidArgument)},
      {"71110A", 1, [](Chan& c) { Function(c).SetFunction(FunctionShape::DC); }, {"FUNC DC"},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=DC)"}}},
      {"71422B", 1, [](Chan& c) { Function(c).SetFunction(FunctionShape::Noise); }, {"SOUR1:FUNC NOIS"},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=Noise)"}}},
      // A value without keyword passes the model rules and fails before anything is written.
      {"71422B", 1, [](Chan& c) { Function(c).SetFunction(static_cast<FunctionShape>(10)); }, {},
       {{Info, "OutputChannelOutputFunction.SetFunction(value=10)"}}, {},
       Refused<NoKeyword>("Failed to get string value for enumeration 'enum Morvane::Orvix::FunctionShape', value = 10")},
      // Never set in simulation: the first keyword in byte order, "ARB".
      {"71422B", 2, [](Chan& c) { EXPECT_EQ(Function(c).GetFunction(), FunctionShape::Arbitrary); }, {"SOUR2:FUNC?"},
       {{Info, "OutputChannelOutputFunction.GetFunction()"}, {Info, "  Returned: value=Arbitrary"}}},
      {"71120A", 1, [](Chan& c) { EXPECT_EQ(Function(c).GetFunction(), FunctionShape::Ramp); }, {"FUNC?"},
       {{Info, "OutputChannelOutputFunction.GetFunction()"}, {Info, "  Returned: value=Ramp"}}, {"RAMP"}},
      {"71422B", 1, [](Chan& c) { Function(c).GetFunction(); }, {"SOUR1:FUNC?"},
       {{Info, "OutputChannelOutputFunction.GetFunction()"}}, {"sin"},
       Refused<std::runtime_error>("Invalid string value 'sin' for enumeration 'enum Morvane::Orvix::FunctionShape'")},
  });
}

TEST_F(OutputChannelOutputFunctionTest, SetShapeReadsBackPerChannel) {
  Simulate("71422B");
  // Simulated state is kept per channel: the Square set on channel 1 reads back there, while
  // channel 2, never set, still reads Arbitrary.
  Function(Channel(1)).SetFunction(FunctionShape::Square);
  EXPECT_EQ(Function(Channel(1)).GetFunction(), FunctionShape::Square);
  EXPECT_EQ(Function(Channel(2)).GetFunction(), FunctionShape::Arbitrary);
}

TEST_F(OutputChannelOutputFunctionTest, ShapeNodesUnderEachChannel) {
  Simulate("71422B");
  // Both channels of the two-channel model get the same tree. Each has a function node whose
  // parent is the channel, five shape handles, and transition nodes under PRBS and pulse.
  for (int n : {1, 2}) {
    auto& function = Function(Channel(n));
    EXPECT_EQ(function.GetParent().get(), &Channel(n));
    EXPECT_TRUE(Channel(n).GetOutputFunctionHandle());
    EXPECT_TRUE(function.GetPRBSHandle());
    EXPECT_TRUE(function.GetPulseHandle());
    EXPECT_TRUE(function.GetSquareHandle());
    EXPECT_TRUE(function.GetNoiseHandle());
    EXPECT_TRUE(function.GetRampHandle());
    EXPECT_TRUE(function.GetPRBSNode()->GetTransitionHandle());
    EXPECT_TRUE(function.GetPulseNode()->GetTransitionHandle());
    // The transitions reach their channel through their parents.
    EXPECT_EQ(PRBSTransition(Channel(n)).GetParent(), function.GetPRBSNode());
    // Asked from a transition node, GetRCIndex(0) gives the channel number minus one (channel 2
    // gives 1), and GetRCName(0) gives "OutputChannel" followed by the number.
    EXPECT_EQ(PRBSTransition(Channel(n)).GetRCIndex(0), n - 1);
    EXPECT_EQ(PulseTransition(Channel(n)).GetRCName(0), "OutputChannel" + std::to_string(n));
  }
  // Walking the tree and asking for handles sends nothing to the session.
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace Morvane::Orvix
