// A channel's frequency list: the list transfers in both directions, the dwell time and the
// point counts.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using List = OrvixOutputChannelOutputListImplSuper;
using Seconds = std::chrono::duration<double>;
using Values = std::vector<double>;

// Runs the shared row cases against the list node under a channel's output stage. NodeOf picks
// that node, and ListOf returns it as the list type. ArrayFormat reads the array format held by
// the session's formatted I/O, which the reads and writes below change.
class OutputChannelOutputListTest : public NodeCaseTest<List> {
 protected:
  Node& NodeOf(int n) override { return *Channel(n).GetOutputNode()->GetListNode(); }
  List& ListOf(int n) { return NodeOf(n); }
  int ArrayFormat() { return session->GetFormattedIo()->mArrayFormat; }
};

TEST_F(OutputChannelOutputListTest, CommandsAndTraces) {
  // Sets join the values with commas and trace them as vector(n){ ... }. An empty vector still
  // sends the keyword with its trailing space, 1e6 prints as 1e+06, and a caller's AnyVector
  // traces under its own label. Simulated reads return 0 for the counts and the dwell time, and
  // ten zeros for the list.
  Run({
      {"71422B", 1, [](List& l) { l.SetFrequencyList(Values{100, 1000, 550}); }, {"SOUR1:LIST:FREQ 100,1000,550"},
       {{Info, "OutputChannelOutputList.SetFrequencyList(frequencyList=vector(3){ 100 1000 550 })"}}},
      {"71422B", 2, [](List& l) { l.SetFrequencyList(Values{}); }, {"SOUR2:LIST:FREQ "},
       {{Info, "OutputChannelOutputList.SetFrequencyList(frequencyList=vector(0){ })"}}},
      {"71422B", 2, [](List& l) { l.SetFrequencyList(Values{-1.5, 1e6}); }, {"SOUR2:LIST:FREQ -1.5,1e+06"},
       {{Info, "OutputChannelOutputList.SetFrequencyList(frequencyList=vector(2){ -1.5 1e+06 })"}}},
      {"71422B", 1,
       [](List& l) {
         Values values{100, 200};
         // Values wrapped in an AnyVector send the same command as a plain vector.
         l.SetFrequencyList(Quenly::AnyVector<double>(values));
       },
       {"SOUR1:LIST:FREQ 100,200"},
       {{Info, "OutputChannelOutputList.SetFrequencyList(frequencyList=AnyVector(2){ 100 200 })"}}},
      {"71422B", 1, [](List& l) { l.SetDwellTime(Seconds(0.5)); }, {"SOUR1:LIST:DWEL 0.5"},
       {{Info, "OutputChannelOutputList.SetDwellTime(value=0.5s)"}}},
      {"71422B", 2, [](List& l) { l.SetDwellTime(Seconds(1e-3)); }, {"SOUR2:LIST:DWEL 0.001"},
       {{Info, "OutputChannelOutputList.SetDwellTime(value=0.001s)"}}},
      {"71422B", 1, [](List& l) { l.SetDwellTime(MaxMinDef::Maximum); }, {"SOUR1:LIST:DWEL MAX"},
       {{Info, "OutputChannelOutputList.SetDwellTime(dwellTime=Maximum)"}}},
      {"71422B", 2, [](List& l) { l.GetDwellTime(MaxMinDef::Minimum); }, {"SOUR2:LIST:DWEL? MIN"},
       {{Info, "OutputChannelOutputList.GetDwellTime(dwellTime=Minimum)"}, {Info, "  Returned: ret=0s"}}},
      {"71422B", 2, [](List& l) { l.GetDwellTime(); }, {"SOUR2:LIST:DWEL?"},
       {{Info, "OutputChannelOutputList.GetDwellTime()"}, {Info, "  Returned: value=0s"}}},
      {"71422B", 2, [](List& l) { l.GetFrequencyPoints(); }, {"SOUR2:LIST:FREQ:POIN?"},
       {{Info, "OutputChannelOutputList.GetFrequencyPoints()"}, {Info, "  Returned: value=0"}}},
      {"71422B", 1, [](List& l) { l.GetFrequencyPointsMax(); }, {"SOUR1:LIST:FREQ:POIN? MAX"},
       {{Info, "OutputChannelOutputList.GetFrequencyPointsMax()"}, {Info, "  Returned: value=0"}}},
      {"71422B", 2, [](List& l) { l.GetFrequencyPointsMin(); }, {"SOUR2:LIST:FREQ:POIN? MIN"},
       {{Info, "OutputChannelOutputList.GetFrequencyPointsMin()"}, {Info, "  Returned: value=0"}}},
      {"71422B", 2, [](List& l) { l.GetFrequencyList(); }, {"SOUR2:LIST:FREQ?"},
       {{Info, "OutputChannelOutputList.GetFrequencyList()"},
        {Info, "  Returned: ret=vector(10){ 0 0 0 0 0 0 0 0 0 0 }"}}},
  });
}

TEST_F(OutputChannelOutputListTest, Refusals) {
  // Each entry pairs the method name quoted by the refusal message with a call of that method. The
  // two GetFrequencyList entries cover the returning form and the caller's-array form.
  const std::pair<const char*, std::function<void(List&)>> byModel[] = {
      {"GetFrequencyList", [](List& l) { l.GetFrequencyList(); }},
      {"GetFrequencyList",
       [](List& l) {
         Values values;
         Quenly::AnyVector<double> list(values);
         l.GetFrequencyList(list);
       }},
      {"SetFrequencyList", [](List& l) { l.SetFrequencyList(Values{1}); }},
      {"SetDwellTime", [](List& l) { l.SetDwellTime(Seconds(1)); }},
      {"SetDwellTime", [](List& l) { l.SetDwellTime(MaxMinDef::Default); }},
      {"GetDwellTime", [](List& l) { l.GetDwellTime(MaxMinDef::Maximum); }},
      {"GetFrequencyPoints", [](List& l) { l.GetFrequencyPoints(); }},
      {"GetFrequencyPointsMax", [](List& l) { l.GetFrequencyPointsMax(); }},
  };
  // Both single-channel models refuse every entry. Each call throws OperationNotSupportedException
  // with, for example, "Operation is not supported for model 71120A in GetDwellTime", traces the
  // call plus one Error line, and sends nothing.
  for (const char* model : {"71110A", "71120A"}) {
    Simulate(model);
    for (const auto& [name, call] : byModel) {
      const std::string message = std::string("Operation is not supported for model ") + model + " in " + name;
      EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { call(ListOf(1)); }), message);
      // ASSERT rather than EXPECT, so that Calls()[1] on the next line is never read past the end.
      ASSERT_EQ(Calls().size(), 2u);
      EXPECT_EQ(Calls()[1], (Line{Error, "  " + message}));
      // Clearing the recorded calls lets the next entry's trace start again at index 0.
      Clear();
    }
    EXPECT_TRUE(Commands().empty());
    TearDown();
  }
  // Default is refused by both dwell-time overloads on every model, untraced.
  Simulate("71422B");
  // On the two-channel model a Default refusal is a std::invalid_argument with the text "Invalid
  // Argument". The setter on channel 1 and the getter on channel 2 both throw it.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { ListOf(1).SetDwellTime(MaxMinDef::Default); }), "Invalid Argument");
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { ListOf(2).GetDwellTime(MaxMinDef::Default); }), "Invalid Argument");
  TearDown();
  // On a real STU session the getter still refuses Default before any command: only its call line
  // is traced and nothing is sent.
  Instrument("STU71311A");
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { ListOf(2).GetDwellTime(MaxMinDef::Default); }), "Invalid Argument");
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutputList.GetDwellTime(dwellTime=Default)"}}));
  EXPECT_TRUE(Commands().empty());
}

// The query goes out first, then the list format is chosen for the answer, whatever another
// node left behind.
TEST_F(OutputChannelOutputListTest, ReadingSetsTheListFormatAfterTheQuery) {
  Instrument("71422B");
  // Starting from format 1 shows that the read resets the format to 0 rather than keeping what it
  // finds.
  session->GetFormattedIo()->mArrayFormat = 1;
  Answer("100,1000,550");
  // The queued answer "100,1000,550" parses to three doubles, and the single command shows the
  // query went out once.
  EXPECT_EQ(ListOf(1).GetFrequencyList(), (Values{100, 1000, 550}));
  EXPECT_EQ(ArrayFormat(), 0);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:LIST:FREQ?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutputList.GetFrequencyList()"},
                            {Info, "  Returned: ret=vector(3){ 100 1000 550 }"}}));
  // Writing chooses it before the command is built.
  session->GetFormattedIo()->mArrayFormat = 1;
  Clear();
  // The write follows the same rule: format 1 left on the session is back at 0 once the command is
  // sent, and 1.5,2 is written as given.
  ListOf(2).SetFrequencyList(Values{1.5, 2});
  EXPECT_EQ(Commands(), (Texts{"SOUR2:LIST:FREQ 1.5,2"}));
  EXPECT_EQ(ArrayFormat(), 0);
}

TEST_F(OutputChannelOutputListTest, CallersArrayGrowsButNeverShrinks) {
  Instrument("71422B");
  // A caller's vector longer than the list keeps its tail, and the trace shows all of it.
  Values five(5, 9.0);
  Quenly::AnyVector<double> longer(five);
  Answer("100,1000,550");
  // Five slots and three values: the first three slots are overwritten and the tail keeps its 9s.
  // The vector ends as 100,1000,550,9,9, and the trace counts 5.
  ListOf(1).GetFrequencyList(longer);
  EXPECT_EQ(five, (Values{100, 1000, 550, 9, 9}));
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=AnyVector(5){ 100 1000 550 9 9 }"}));
  // A shorter one grows to the list.
  Values two(2, 9.0);
  Quenly::AnyVector<double> shorter(two);
  Answer("100,1000,550");
  // Two slots and three values: the vector is resized to three and keeps none of its 9s.
  ListOf(1).GetFrequencyList(shorter);
  EXPECT_EQ(two, (Values{100, 1000, 550}));
  // An external block grows through its reallocation callback.
  Values storage(1, 9.0);
  // The callback resizes storage to the count asked for and returns the new data, so the one-slot
  // block ends up holding both answers, 4 and 5.
  Quenly::AnyVector<double> block(storage.data(), 1, [&storage](void*, int count) -> void* {
    storage.resize(static_cast<std::size_t>(count));
    return storage.data();
  });
  Answer("4,5");
  ListOf(2).GetFrequencyList(block);
  EXPECT_EQ(storage, (Values{4, 5}));
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=AnyVector(2){ 4 5 }"}));
}

// A fixed block too small for the list: nothing is written into it, the status check does not
// run and there is no Returned line.
TEST_F(OutputChannelOutputListTest, FixedBlockTooSmallThrowsBeforeWriting) {
  // The extra option switches on the "*ESR?" status query after each exchange; a null callback
  // makes the block below fixed at two slots.
  Instrument("71422B", ", QueryInstrStatus=true");
  double fixed[2] = {7, 8};
  Quenly::AnyVector<double> block(fixed, 2, nullptr);
  Answer("100,1000,550");
  // Three values cannot fit into two fixed slots. The query has already gone out, but the array
  // and the trace stay as they were.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { ListOf(1).GetFrequencyList(block); }),
            "vector/memory is not resizable");
  EXPECT_EQ(fixed[0], 7);
  EXPECT_EQ(fixed[1], 8);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:LIST:FREQ?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelOutputList.GetFrequencyList()"}}));
  // A list that fits is read with the status check.
  Answer("3");
  Answer("0");
  ListOf(1).GetFrequencyList(block);
  EXPECT_EQ(fixed[0], 3);
  EXPECT_EQ(fixed[1], 8);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:LIST:FREQ?", "SOUR1:LIST:FREQ?", "*ESR?"}));
  // A callback that gives no memory.
  Values none;
  // A resizable block whose callback returns nullptr fails with "out of memory" once the two
  // answers need room.
  Quenly::AnyVector<double> starving(none.data(), 0, [](void*, int) -> void* { return nullptr; });
  Answer("1,2");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { ListOf(1).GetFrequencyList(starving); }), "out of memory");
}

TEST_F(OutputChannelOutputListTest, SimulatedListKeepsTheLastNonEmptySet) {
  Simulate("71422B");
  // A never-set simulated list reads ten zeros. A non-empty set reads back, an empty set leaves
  // the previous list in place, and a dwell time of 0.25 s reads back.
  EXPECT_EQ(ListOf(1).GetFrequencyList(), Values(10, 0.0));
  ListOf(1).SetFrequencyList(Values{100, 1000});
  EXPECT_EQ(ListOf(1).GetFrequencyList(), (Values{100, 1000}));
  ListOf(1).SetFrequencyList(Values{});
  EXPECT_EQ(ListOf(1).GetFrequencyList(), (Values{100, 1000}));
  ListOf(1).SetDwellTime(Seconds(0.25));
  EXPECT_EQ(ListOf(1).GetDwellTime(), Seconds(0.25));
}

TEST_F(OutputChannelOutputListTest, PointCountsAreIntegers) {
  Instrument("71422B");
  Answer("3000000000");
  // Point counts are read as int. 3000000000 exceeds that range, so the read throws out_of_range
  // naming the text.
  EXPECT_EQ(ThrownText<std::out_of_range>([&] { ListOf(1).GetFrequencyPointsMax(); }),
            "Instrument value out of int range: 3000000000");
  // Signed and exponent forms parse: "+128" gives 128, and "+2.5E-01" gives 0.25 s, traced as
  // 0.25s.
  Answer("+128");
  EXPECT_EQ(ListOf(1).GetFrequencyPoints(), 128);
  Answer("+2.5E-01");
  EXPECT_EQ(ListOf(2).GetDwellTime(MaxMinDef::Maximum), Seconds(0.25));
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=0.25s"}));
}

TEST_F(OutputChannelOutputListTest, OutputStageBuildsItsChildrenInOrder) {
  Simulate("71422B");
  auto& stage = *Channel(2).GetOutputNode();
  // Sync, trigger, list and couple all hang directly under the stage. The list under channel 2
  // reports index 1 at level 0.
  EXPECT_EQ(stage.GetSyncNode()->GetParent().get(), &stage);
  EXPECT_EQ(stage.GetTriggerNode()->GetParent().get(), &stage);
  EXPECT_EQ(stage.GetListNode()->GetParent().get(), &stage);
  EXPECT_EQ(stage.GetCoupleNode()->GetParent().get(), &stage);
  EXPECT_EQ(stage.GetListNode()->GetRCIndex(0), 1);
  EXPECT_TRUE(stage.GetSyncHandle() && stage.GetTriggerHandle() && stage.GetListHandle() && stage.GetCoupleHandle());
}

}  // namespace
}  // namespace Morvane::Orvix
