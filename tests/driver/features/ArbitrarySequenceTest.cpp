// Arbitrary sequences: the descriptor the node builds, its block on the wire, the caller's own
// descriptor bytes, the array trace text and its cut, and the refused arguments.

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/features/arb/ArbTraceText.h"
#include "driver/features/arb/ArbNodes.h"
#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using Play = ArbitraryPlayControl;
using Marker = ArbitraryMarkerMode;

class ArbitrarySequenceTest : public NodeTest {
 protected:
  std::shared_ptr<ArbWaveform> Arb(int n) { return Make<ArbWaveform>(n); }
  int ArrayFormat() { return session->GetFormattedIo()->mArrayFormat; }
};

// The steps of one sequence.
struct Steps {
  std::vector<double> repeat;
  std::vector<Play> play;
  std::vector<Marker> marker;
  std::vector<int> point;
};

constexpr const char* kSequenceCall =
    "OutputChannelOutputFunctionArbitraryWaveform.CreateArbSequence(sequenceName=seq, arbName=A,B, "
    "repeatCount=AnyVector(2){ 1 2.5 }, playControl=AnyVector(2){ once repeat }, "
    "markerMode=AnyVector(2){ maintain lowAtStart }, markerPoint=AnyVector(2){ 10 -4 })";
constexpr const char* kSequenceLine =
    "SOUR2:DATA:SEQ #277\"seq\",\"A\",1.000000,\"once\",\"maintain\",10,\"B\",2.500000,\"repeat\",\"lowAtStart\",-4";

TEST_F(ArbitrarySequenceTest, BuiltDescriptorGoesOutAsOneBlockWithoutStatusCheck) {
  Instrument("71422B", ", QueryInstrStatus=true");
  Steps s{{1, 2.5}, {Play::once, Play::repeat}, {Marker::maintain, Marker::lowAtStart}, {10, -4}};
  session->GetFormattedIo()->mArrayFormat = 0;
  Arb(2)->CreateArbSequence("seq", "A,B", Quenly::AnyVector<double>(s.repeat), Quenly::AnyVector<Play>(s.play),
                            Quenly::AnyVector<Marker>(s.marker), Quenly::AnyVector<int>(s.point));
  EXPECT_EQ(Commands(), Texts{kSequenceLine});
  EXPECT_EQ(FakeVisa::Written().back(), std::string(kSequenceLine) + "\n");
  EXPECT_EQ(Calls(), (Lines{{Info, kSequenceCall}}));
  EXPECT_EQ(ArrayFormat(), 1);

  // The vector overload: the same line, its arrays traced as "vector(".
  Clear();
  Arb(2)->CreateArbSequence("seq", "A,B", s.repeat, s.play, s.marker, s.point);
  EXPECT_EQ(Commands(), Texts{kSequenceLine});
  EXPECT_EQ(Calls(), (Lines{{Info,
                             "OutputChannelOutputFunctionArbitraryWaveform.CreateArbSequence(sequenceName=seq, "
                             "arbName=A,B, repeatCount=vector(2){ 1 2.5 }, playControl=vector(2){ once repeat }, "
                             "markerMode=vector(2){ maintain lowAtStart }, markerPoint=vector(2){ 10 -4 })"}}));
}

struct DescriptorCase {
  const char* sequenceName;
  const char* arbName;
  Steps steps;
  const char* line;
};

TEST_F(ArbitrarySequenceTest, Descriptors) {
  const DescriptorCase cases[] = {
      // A shorter name list starts again at its first name.
      {"seq", "A,B", {{1, 2, 3}, {Play::once, Play::onceWaitTrig, Play::repeatTilTrig},
                      {Marker::maintain, Marker::highAtStart, Marker::highAtStartGoLow}, {0, 1, 2}},
       "SOUR1:DATA:SEQ #3132\"seq\",\"A\",1.000000,\"once\",\"maintain\",0,\"B\",2.000000,\"onceWaitTrig\","
       "\"highAtStart\",1,\"A\",3.000000,\"repeatTilTrig\",\"highAtStartGoLow\",2"},
      // No steps: the quoted sequence name and a comma, still sent.
      {"seq", "A,B", {}, "SOUR1:DATA:SEQ #16\"seq\","},
      // A trailing comma gives an empty name; longer arrays keep their extra elements unused.
      {"s", "A,", {{-1.5, 1e6, 9}, {Play::repeatInf, Play::once, Play::once}, {Marker::lowAtStart, Marker::maintain, Marker::maintain}, {5, 6}},
       "SOUR1:DATA:SEQ #282\"s\",\"A\",-1.500000,\"repeatInf\",\"lowAtStart\",5,\"\",1000000.000000,\"once\","
       "\"maintain\",6"},
      // Quotes in names are doubled.
      {"my\"seq", "w\"1", {{1}, {Play::once}, {Marker::maintain}, {0}},
       "SOUR1:DATA:SEQ #245\"my\"\"seq\",\"w\"\"1\",1.000000,\"once\",\"maintain\",0"},
      // Names taken in turn over more than one round, a quote doubled each time; a long repeat
      // count, one that rounds to -0.000000, and the widest marker points.
      {"q", "a\"b,,c",
       {{-4e-7, 123456789.125, 0, 2.5, 1e21},
        {Play::repeatInf, Play::once, Play::repeatTilTrig, Play::onceWaitTrig, Play::repeat},
        {Marker::highAtStartGoLow, Marker::lowAtStart, Marker::maintain, Marker::highAtStart, Marker::maintain},
        {INT_MIN, INT_MAX, -1, 0, 7}},
       "SOUR1:DATA:SEQ #3259\"q\",\"a\"\"b\",-0.000000,\"repeatInf\",\"highAtStartGoLow\",-2147483648,\"\","
       "123456789.125000,\"once\",\"lowAtStart\",2147483647,\"c\",0.000000,\"repeatTilTrig\",\"maintain\",-1,"
       "\"a\"\"b\",2.500000,\"onceWaitTrig\",\"highAtStart\",0,\"\",1000000000000000000000.000000,\"repeat\","
       "\"maintain\",7"},
      // Fewer steps than names, an empty sequence name.
      {"", "A,B,C", {{1}, {Play::once}, {Marker::maintain}, {3}},
       "SOUR1:DATA:SEQ #235\"\",\"A\",1.000000,\"once\",\"maintain\",3"},
  };
  for (const auto& c : cases) {
    Simulate("71809A");
    Arb(1)->CreateArbSequence(c.sequenceName, c.arbName, c.steps.repeat, c.steps.play, c.steps.marker, c.steps.point);
    EXPECT_EQ(Commands(), Texts{c.line});
    TearDown();
  }
}

// The repeat counts do not follow a host program's comma decimal point.
TEST_F(ArbitrarySequenceTest, DescriptorUnderACommaDecimalLocale) {
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  Simulate("71809A");
  std::vector<double> repeat{2.5};
  std::vector<Play> play{Play::once};
  std::vector<Marker> marker{Marker::maintain};
  std::vector<int> point{1};
  Arb(2)->CreateArbSequence("q", "A", repeat, play, marker, point);
  std::locale::global(saved);
  EXPECT_EQ(Commands(), Texts{"SOUR2:DATA:SEQ #236\"q\",\"A\",2.500000,\"once\",\"maintain\",1"});
  EXPECT_EQ(Calls(), (Lines{{Info,
                             "OutputChannelOutputFunctionArbitraryWaveform.CreateArbSequence(sequenceName=q, "
                             "arbName=A, repeatCount=vector(1){ 2.5 }, playControl=vector(1){ once }, "
                             "markerMode=vector(1){ maintain }, markerPoint=vector(1){ 1 })"}}));
}

TEST_F(ArbitrarySequenceTest, CallersDescriptorBytesWithStatusCheck) {
  Instrument("71422B", ", QueryInstrStatus=true");
  std::vector<unsigned char> bytes{'"', 's', '"', ',', '"', 'A', '"', ',', '1', ',', '0', ','};
  Answer("0");
  Arb(1)->CreateArbSequence(bytes);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:DATA:SEQ #212\"s\",\"A\",1,0,", "*ESR?"}));
  EXPECT_EQ(Calls(), (Lines{{Info,
                             "OutputChannelOutputFunctionArbitraryWaveform.CreateArbSequence(blockDescriptor=vector(12){ "
                             "\" s \" , \" A \" , 1 , 0 , })"}}));
  Clear();
  Answer("0");
  Arb(2)->CreateArbSequence(Quenly::AnyVector<unsigned char>(bytes));
  EXPECT_EQ(Commands(), (Texts{"SOUR2:DATA:SEQ #212\"s\",\"A\",1,0,", "*ESR?"}));
  EXPECT_EQ(ArrayFormat(), 1);
}

TEST_F(ArbitrarySequenceTest, RefusedOnSingleChannelAndStuModels) {
  for (const char* model : {"71110A", "71120A", "STU71311A", "STU71312A"}) {
    Simulate(model);
    std::vector<unsigned char> bytes{'x'};
    EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { Arb(1)->CreateArbSequence(bytes); }),
              std::string("Operation is not supported for model ") + model + " in CreateArbSequence");
    EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>(
                  [&] { Arb(1)->CreateArbSequence("s", "A", {}, {}, {}, std::vector<int>{}); }),
              std::string("Operation is not supported for model ") + model + " in CreateArbSequence");
    EXPECT_TRUE(Commands().empty());
    TearDown();
  }
}

TEST_F(ArbitrarySequenceTest, RefusedStepsSendNothing) {
  Simulate("71422B");
  std::vector<double> oneRepeat{1};
  std::vector<Play> play{Play::once, Play::repeat};
  std::vector<Marker> marker{Marker::maintain, Marker::lowAtStart};
  std::vector<int> point{10, -4};
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] {
              Arb(2)->CreateArbSequence("seq", "A,B", Quenly::AnyVector<double>(oneRepeat),
                                        Quenly::AnyVector<Play>(play), Quenly::AnyVector<Marker>(marker),
                                        Quenly::AnyVector<int>(point));
            }),
            "Invalid Argument");
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_TRUE(Commands().empty());

  Clear();
  std::vector<double> repeat{1, 2};
  std::vector<Play> outOfTable{Play::once, static_cast<Play>(7)};
  EXPECT_EQ(ThrownText<std::runtime_error>([&] {
              Arb(2)->CreateArbSequence("seq", "A,B", Quenly::AnyVector<double>(repeat),
                                        Quenly::AnyVector<Play>(outOfTable), Quenly::AnyVector<Marker>(marker),
                                        Quenly::AnyVector<int>(point));
            }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::ArbitraryPlayControl', value = 7");
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_NE(Calls()[0].second.find("playControl=AnyVector(2){ once 7 }"), std::string::npos);
  EXPECT_TRUE(Commands().empty());

  Clear();
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Arb(1)->CreateArbSequence("seq\n", "A", repeat, play, marker, point); }),
            "Invalid Argument");
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Arb(1)->CreateArbSequence("seq", "A,B\r", repeat, play, marker, point); }),
            "Invalid Argument");
  EXPECT_TRUE(Commands().empty());
}

// A descriptor too long for one block is refused as the block refuses it, before it is built:
// what the call holds at its peak stays far below the descriptor it would have built.
TEST_F(ArbitrarySequenceTest, DescriptorTooLongForABlockIsRefusedBeforeItIsBuilt) {
  const struct {
    const char* what;
    std::string sequenceName;
    std::string arbName;
    std::size_t steps;
  } cases[] = {
      {"12,000 steps of a 100,000-character name", "seq", std::string(100'000, 'w'), 12'000},
      {"ten times the limit", "seq", std::string(100'000, 'w'), 100'000},
      // The quoted sequence name and its comma, 10,001 bytes, then 10,000 steps of 99,999 (a comma,
      // the quoted name's 99,969 and 29 more) less the first step's comma: 10^9 bytes exactly, the
      // first count no block carries.
      {"10^9 bytes exactly", std::string(9'998, 's'), std::string(99'967, 'w'), 10'000},
      // Past the limit only with its quotes doubled.
      {"doubled quotes", "seq", std::string(50'000, '"'), 10'000},
      {"names taken in turn", "seq", std::string(99'990, 'w') + ",A", 19'999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Simulate("71422B");
    const std::vector<double> repeat(c.steps, 1);
    const std::vector<Play> play(c.steps, Play::once);
    const std::vector<Marker> marker(c.steps, Marker::maintain);
    const std::vector<int> point(c.steps, 0);
    const Morvane::Test::PeakBytesScope peak;
    EXPECT_EQ(ThrownText<std::length_error>(
                  [&] { Arb(1)->CreateArbSequence(c.sequenceName, c.arbName, repeat, play, marker, point); }),
              "definite-length block data must be shorter than 1000000000 bytes");
    EXPECT_LT(peak.peak(), std::size_t{64} << 20);
    EXPECT_EQ(Calls().size(), 1u);  // the call line
    EXPECT_TRUE(Commands().empty());
    TearDown();
  }
}

// The cut of the array trace: 63 elements in full; from 64 on, the first 64 and " ...".
TEST_F(ArbitrarySequenceTest, ArrayTraceCut) {
  const auto sevens = [](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += " 7";
    return text;
  };
  const struct {
    std::size_t count;
    std::string expected;
  } cases[] = {
      {63, "markerPoint=AnyVector(63){" + sevens(63) + " }"},
      {64, "markerPoint=AnyVector(64){" + sevens(64) + " ... }"},
      {65, "markerPoint=AnyVector(65){" + sevens(64) + " ... }"},
      {0, "markerPoint=AnyVector(0){ }"},
  };
  for (const auto& c : cases) {
    std::vector<int> points(c.count, 7);
    EXPECT_EQ(ArbTrace::FormatLogArgument("markerPoint", ArbTrace::TracedArray(Quenly::AnyVector<int>(points))),
              c.expected);
  }
  // Through a sequence of 64 steps, in its call line.
  Simulate("71422B");
  std::vector<double> repeat(64, 1);
  std::vector<Play> play(64, Play::once);
  std::vector<Marker> marker(64, Marker::maintain);
  std::vector<int> point(64, 7);
  Arb(1)->CreateArbSequence("s", "A", repeat, play, marker, point);
  const std::string line = Calls().at(0).second;
  EXPECT_EQ(line.substr(line.size() - 9), " 7 ... })");
  // Floats and bytes follow the same frame.
  std::vector<float> floats{0.0f, 0.5f, -1.0f};
  EXPECT_EQ(ArbTrace::FormatLogArgument("data", ArbTrace::TracedArray(Quenly::AnyVector<float>(floats))),
            "data=AnyVector(3){ 0 0.5 -1 }");
  std::vector<unsigned char> bytes{'A', 'B'};
  EXPECT_EQ(ArbTrace::FormatLogArgument("data", ArbTrace::TracedArray(bytes)), "data=vector(2){ A B }");
}

}  // namespace
}  // namespace Morvane::Orvix
