// The steps of the feature method template that no node of the channel area uses, on a probe
// node of the test's own: the keyword form of Default, int reads, value rules, fixed-argument
// queries, durations, texts, tracing switched off, and the model sets and Default checks.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "driver/features/FeatureNode.h"
#include "driver/framework/FrameworkExceptions.h"
#include "driver/framework/SessionNode.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Seconds = std::chrono::duration<double>;

// Minimal base for the probe. It takes the parent and then the session, the order in which the
// harness's Build constructs every node, and passes them to WithSession in the reverse order.
class ProbeSuper : public OstrelLibraries::WithSession<DriverNode> {
 public:
  ProbeSuper(const std::shared_ptr<DriverNode>& parent, const std::shared_ptr<Zad::OrvixZad>& session)
      : WithSession(session, parent) {}
};

// Node name in the trace lines, as in "Probe.GetRate(...)".
constexpr const char* kNode = "Probe";
// "{0}" is filled with the channel number. The bare form serves single-channel models: in the
// 71110A test, the DEF set and the MIN query use it, while the plain query keeps "SOUR2:".
// limitName names the argument in traces ("intRate=Default"). The Keyword form queries "? DEF" in
// simulation but sets DEF first on an instrument.
constexpr OperationRow kRate{.node = kNode,
                             .name = "Rate",
                             .command = "SOUR{0}:BPSK:INT:RATE",
                             .bare = "BPSK:INT:RATE",
                             .limitName = "intRate",
                             .defaultForm = DefaultForm::Keyword};
// The plain read traces the raw answer ("value=3.7") even though 3 is returned; the limit form
// traces the truncated int.
constexpr OperationRow kCount{.node = kNode, .name = "Count", .command = "SOUR{0}:COUN", .limitName = "count",
                              .asRead = AsRead::Plain};
// FromInt64 range-checks the answer, so "3000000000" throws out_of_range. Both makes plain and
// limit reads trace the int ("value=12", "ret=7").
constexpr OperationRow kCycles{.node = kNode, .name = "Cycles", .command = "SOUR{0}:CYCL", .limitName = "cycles",
                               .intRead = IntRead::FromInt64, .asRead = AsRead::Both};
// Negative slopes are refused on the 71120A.
constexpr OperationRow kSlope{
    .node = kNode,
    .name = "Slope",
    .command = "TRIG{0}:SLOP",
    .accepts = [](std::int64_t value, const std::string& model) {
      // Only Negative on the 71120A is refused; every other model and value passes. The refusal is
      // an invalid_argument with the text "Invalid Parameter".
      return !(model == "71120A" && value == static_cast<std::int64_t>(TriggerSlope::Negative));
    },
    .acceptsMessage = kInvalidParameter};
// The query always carries this argument, as in "SOUR2:LIST:FREQ:POIN? MAX", so the getter takes
// none.
constexpr OperationRow kPointsMax{
    .node = kNode, .name = "GetPointsMax", .command = "SOUR{0}:LIST:FREQ:POIN", .fixedArgument = "MAX"};
// A duration row: the value goes on the wire in seconds ("0.5") and is traced with "s" ("0.5s").
constexpr OperationRow kDwell{.node = kNode, .name = "Dwell", .command = "SOUR{0}:LIST:DWEL"};
// Used only for the command text of the hand-written GetPair.
constexpr OperationRow kPair{.node = kNode, .name = "GetPair", .command = "SOUR{0}:PAIR", .bare = "PAIR"};
// A command without "{0}" is sent unchanged ("*SAV 3"). valueName renames the traced argument to
// "state". STU models refuse it before anything is sent.
constexpr OperationRow kSave{.node = kNode, .name = "Save", .command = "*SAV", .refused = kStuModels,
                             .valueName = "state"};
// Low32 keeps the low 32 bits of the integer answer with no range check, so "4294967297" reads as
// 1.
constexpr OperationRow kStates{.node = kNode, .name = "States", .command = "MEM:NST", .intRead = IntRead::Low32};
// A text read, refused on STU models; it has no channel placeholder, so the query is "DATA:CAT?".
constexpr OperationRow kCatalog{.node = kNode, .name = "Catalog", .command = "DATA:CAT", .refused = kStuModels};
// Flags are written as a signed decimal, read as the low 32 bits of the integer reply, and traced
// by flag name.
constexpr OperationRow kMask{.node = kNode, .name = "Mask", .command = "STAT:MASK", .flags = true};
// No "*ESR?" follows this query even when the session checks status; the result traces as
// "ret=...".
constexpr OperationRow kEvents{
    .node = kNode, .name = "ReadEvents", .command = "STAT:EVEN", .valueName = "ret", .flags = true, .checkStatus = false};
// The same skip for an action: "*RCL" is not followed by "*ESR?".
constexpr OperationRow kRecall{
    .node = kNode, .name = "Recall", .command = "*RCL", .valueName = "state", .checkStatus = false};

// Each public method is a single FeatureNode step on one row, which supplies the wire form, the
// trace names, the model gate and the status check.
class ProbeNode final : public FeatureNode<ProbeSuper> {
 public:
  using FeatureNode::FeatureNode;
  void SetRate(double value) { Set(kRate, value); }
  void SetRate(MaxMinDef value) { SetLimit(kRate, value); }
  // The lambda is the instrument's Default emulation: it runs SetRate(Default), which traces its
  // own call line, before the plain query.
  double GetRate(MaxMinDef value) { return GetLimit<double>(kRate, value, [this] { SetRate(MaxMinDef::Default); }); }
  void SetCount(int value) { Set(kCount, value); }
  void SetCount(MaxMinDef value) { SetLimit(kCount, value); }
  int GetCount() const { return Get<int>(kCount); }
  int GetCount(MaxMinDef value) { return GetLimit<int>(kCount, value, [this] { SetCount(MaxMinDef::Default); }); }
  int GetCycles() const { return Get<int>(kCycles); }
  // An empty emulation is passed; the tests exercise only the Minimum form.
  int GetCycles(MaxMinDef value) { return GetLimit<int>(kCycles, value, [] {}); }
  void SetSlope(TriggerSlope value) { Set(kSlope, value); }
  // Query rather than Get, so the row's fixed "MAX" argument is appended.
  int GetPointsMax() const { return Query<int>(kPointsMax); }
  void SetDwell(Seconds value) { Set(kDwell, value); }
  Seconds GetDwell() const { return Get<Seconds>(kDwell); }
  std::string GetCatalog() const { return Get<std::string>(kCatalog); }
  void Save(int state) { Act(kSave, state); }
  void Recall(int state) { Act(kRecall, state); }
  int GetStates() const { return Get<int>(kStates); }
  void SetMask(StatusByteFlags value) { Set(kMask, value); }
  StatusByteFlags GetMask() const { return Get<StatusByteFlags>(kMask); }
  StatusByteFlags ReadEvents() const { return Query<StatusByteFlags>(kEvents); }

  // Hand-written from the single steps: two results out of one answer.
  void GetPair(double& number, std::string& text) const {
    // Mutable gives a writable view of this const node, so the step calls can run from a const
    // getter.
    auto& self = Mutable(*this);
    self.TraceCall(kNode, kPair.name);
    // The model is read once and used for both the gate and the command text.
    const std::string model = self.Model();
    // The gate comes before StartCommand, so on a single-channel model the refusal is thrown with
    // nothing sent.
    self.Gate(kSingleChannelModels, kPair.name, model);
    // The true flag produces the query form, "SOUR2:PAIR?" on channel 2.
    auto io = self.StartCommand(CommandText(kPair, model), true);
    io->SendCommand();
    // One response is read, then both fields are parsed from it in order: '+1.5E+00,"A B"' gives
    // 1.5, then A B.
    io->ReadResponse();
    io->ReadDouble(number);
    io->ReadString(text);
    // The status check comes only after both fields parse, so a parse failure skips it.
    self.CheckStatus();
    // Both results go into one Returned line: "number=1.5, text=A B".
    self.TraceReturned("number", number, "text", text);
  }
};

// A fixture without a case table; each test opens its session and makes the probe itself.
class FeatureNodeTest : public NodeTest {};

TEST_F(FeatureNodeTest, KeywordFormQueriesDefaultWithItsKeywordInSimulation) {
  Simulate("71422B");
  auto probe = Make<ProbeNode>(1);
  // 0.0 is the simulated default; in simulation nothing is set, only the "? DEF" query is sent.
  EXPECT_EQ(probe->GetRate(MaxMinDef::Default), 0.0);
  EXPECT_EQ(Commands(), Texts{"SOUR1:BPSK:INT:RATE? DEF"});
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.GetRate(intRate=Default)"}, {Info, "  Returned: ret=0e+00"}}));
}

TEST_F(FeatureNodeTest, KeywordFormSetsTheDefaultFirstOnAnInstrument) {
  Instrument("71422B");
  auto probe = Make<ProbeNode>(1);
  Answer("+2.50000000000000E+03");
  // The DEF set reads nothing, so the single answer goes to the query.
  EXPECT_EQ(probe->GetRate(MaxMinDef::Default), 2500.0);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:BPSK:INT:RATE DEF", "SOUR1:BPSK:INT:RATE?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.GetRate(intRate=Default)"},
                            {Info, "Probe.SetRate(intRate=Default)"},
                            {Info, "  Returned: ret=2500"}}));
  // On a single-channel model the set takes the bare form, the query the channel form.
  TearDown();
  Instrument("71110A");
  probe = Make<ProbeNode>(2);
  Answer("1");
  Answer("2");
  // On the single-channel 71110A, channel 2 still shows in the plain query but not in the DEF set
  // or the MIN query.
  EXPECT_EQ(probe->GetRate(MaxMinDef::Default), 1.0);
  EXPECT_EQ(probe->GetRate(MaxMinDef::Minimum), 2.0);
  EXPECT_EQ(Commands(), (Texts{"BPSK:INT:RATE DEF", "SOUR2:BPSK:INT:RATE?", "BPSK:INT:RATE? MIN"}));
}

// A flags row: decimal on the wire (the 32-bit value widened with its sign), the low 32 bits of
// the integer read back, unmasked, also from a non-decimal reply; traced by the flag names.
TEST_F(FeatureNodeTest, FlagsRowsWriteAndReadIntegers) {
  Instrument("71422B");
  auto probe = Make<ProbeNode>(1);
  // 0x48 goes on the wire as the decimal 72.
  probe->SetMask(static_cast<StatusByteFlags>(0x48));
  // The sign is kept: "STAT:MASK -2".
  probe->SetMask(static_cast<StatusByteFlags>(-2));
  struct Read {
    const char* reply;
    std::int32_t value;
    const char* traced;
  };
  // 4294967297 is 2^32 + 1, whose low 32 bits are 1. "#H110" is hexadecimal 0x110; the trace names
  // the bit it knows and prints the leftover 256 as a number.
  const Read reads[] = {
      {"+8", 8, "  Returned: value=QuestionableSummary"},
      {"4294967297", 1, "  Returned: value=User0"},  // only the low 32 bits count
      {"#H110", 0x110, "  Returned: value=MessageAvailable|256"},
      {"-1", -1, nullptr},
  };
  // Clear before each read makes Calls().back() this read's Returned line.
  for (const auto& read : reads) {
    Clear();
    Answer(read.reply);
    EXPECT_EQ(static_cast<std::int32_t>(probe->GetMask()), read.value) << read.reply;
    if (read.traced) {
      EXPECT_EQ(Calls().back(), (Line{Info, read.traced})) << read.reply;
    }
  }
  // An empty reply yields no response, and the read throws runtime_error.
  Answer("");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { probe->GetMask(); }), "No response read from instrument.");
  // "*IDN?" comes from Instrument's identity query. Each of the five GetMask calls, including the
  // one that failed, wrote one "STAT:MASK?".
  EXPECT_EQ(FakeVisa::Written(), (Texts{"*IDN?\n", "STAT:MASK 72\n", "STAT:MASK -2\n", "STAT:MASK?\n", "STAT:MASK?\n",
                                        "STAT:MASK?\n", "STAT:MASK?\n", "STAT:MASK?\n"}));
}

TEST_F(FeatureNodeTest, FlagsSetterTracesTheFlagNames) {
  Simulate("71422B");
  auto probe = Make<ProbeNode>(1);
  // 0x28 goes on the wire as 40.
  probe->SetMask(static_cast<StatusByteFlags>(0x28));
  EXPECT_EQ(Commands(), Texts{"STAT:MASK 40"});
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.SetMask(value=QuestionableSummary|StandardEventSummary)"}}));
  // The simulation stores the set value, so the query returns it.
  EXPECT_EQ(probe->GetMask(), static_cast<StatusByteFlags>(0x28));
}

// A row without status check sends no "*ESR?" even when the session checks the status.
TEST_F(FeatureNodeTest, RowWithoutStatusCheckSkipsIt) {
  Simulate("71422B", ", QueryInstrStatus=true");
  auto probe = Make<ProbeNode>(1);
  EXPECT_EQ(probe->ReadEvents(), StatusByteFlags::None);
  probe->GetMask();
  // Only GetMask, whose row keeps the check, is followed by "*ESR?".
  EXPECT_EQ(Commands(), (Texts{"STAT:EVEN?", "STAT:MASK?", "*ESR?"}));
  // Index 1 is the Returned line of ReadEvents, traced as "ret".
  EXPECT_EQ(Calls().at(1), (Line{Info, "  Returned: ret=None"}));
}

// The same for an action with an int argument; the row beside it keeps its check.
TEST_F(FeatureNodeTest, ActWithAnIntArgumentWithoutStatusCheckSkipsIt) {
  Simulate("71422B", ", QueryInstrStatus=true");
  auto probe = Make<ProbeNode>(1);
  probe->Recall(2);
  probe->Save(3);
  // Only Save's row checks status, so one "*ESR?" follows "*SAV 3".
  EXPECT_EQ(Commands(), (Texts{"*RCL 2", "*SAV 3", "*ESR?"}));
}

TEST_F(FeatureNodeTest, IntReadsTruncateAndTraceAsTheRowSays) {
  Instrument("71422B");
  auto probe = Make<ProbeNode>(1);
  // Truncation is toward zero: 3.7 gives 3, and -3.7 gives -3.
  Answer("3.7");
  EXPECT_EQ(probe->GetCount(), 3);
  Answer("-3.7");
  EXPECT_EQ(probe->GetCount(MaxMinDef::Maximum), -3);
  Answer("+12");
  EXPECT_EQ(probe->GetCycles(), 12);
  Answer("7");
  EXPECT_EQ(probe->GetCycles(MaxMinDef::Minimum), 7);
  EXPECT_EQ(Commands(), (Texts{"SOUR1:COUN?", "SOUR1:COUN? MAX", "SOUR1:CYCL?", "SOUR1:CYCL? MIN"}));
  // GetCount's plain read traces the raw "3.7" while returning 3; GetCycles traces 12 in both
  // forms.
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.GetCount()"},
                            {Info, "  Returned: value=3.7"},
                            {Info, "Probe.GetCount(count=Maximum)"},
                            {Info, "  Returned: ret=-3"},
                            {Info, "Probe.GetCycles()"},
                            {Info, "  Returned: value=12"},
                            {Info, "Probe.GetCycles(cycles=Minimum)"},
                            {Info, "  Returned: ret=7"}}));
}

// A value outside the int range fails before the status check and traces no result.
TEST_F(FeatureNodeTest, IntOutsideTheIntRangeThrows) {
  // Status checking is on, so a missing "*ESR?" shows the failure happened before the check.
  Instrument("71422B", ", QueryInstrStatus=true");
  auto probe = Make<ProbeNode>(1);
  const struct {
    const char* answer;
    std::function<int()> call;
    const char* message;
  } cases[] = {
      {"3E+09", [&] { return probe->GetCount(); }, "Instrument value out of int range: 3e+09"},
      {"-2147483649", [&] { return probe->GetCount(); }, "Instrument value out of int range: -2147483649"},
      {"3000000000", [&] { return probe->GetCycles(); }, "Instrument value out of int range: 3000000000"},
  };
  for (const auto& c : cases) {
    Clear();
    Answer(c.answer);
    // The message prints the parsed value, so "3E+09" appears as "3e+09".
    EXPECT_EQ(ThrownText<std::out_of_range>(c.call), c.message);
    // Only the call line is traced; no Returned line follows.
    EXPECT_EQ(Calls().size(), 1u) << c.answer;
    EXPECT_EQ(Commands().size(), 1u) << c.answer;  // no "*ESR?"
  }
  // -2147483648.9 truncates to INT_MIN, which is in range; the second answer serves "*ESR?".
  Answer("-2147483648.9");
  Answer("0");  // "*ESR?"
  EXPECT_EQ(probe->GetCount(), std::numeric_limits<int>::min());
}

// Low32 keeps the low 32 bits of any 64-bit answer, with no range check.
TEST_F(FeatureNodeTest, Low32ReadsKeepTheLowBits) {
  Instrument("71422B");
  auto probe = Make<ProbeNode>(1);
  const struct {
    const char* answer;
    int value;
  } cases[] = {{"7", 7}, {"-1", -1}, {"4294967297", 1}, {"2147483648", std::numeric_limits<int>::min()},
               {"-4294967296", 0}};
  for (const auto& c : cases) {
    Clear();
    Answer(c.answer);
    EXPECT_EQ(probe->GetStates(), c.value) << c.answer;
    // The trace shows the kept value, not the raw answer.
    EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: value=" + std::to_string(c.value)})) << c.answer;
  }
}

TEST_F(FeatureNodeTest, ActWithAnIntArgument) {
  Simulate("71422B");
  auto probe = Make<ProbeNode>(1);
  probe->Save(3);
  EXPECT_EQ(Commands(), Texts{"*SAV 3"});
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.Save(state=3)"}}));
  TearDown();
  Simulate("STU71312A");
  probe = Make<ProbeNode>(1);
  // On an STU model the refusal comes by model, and nothing is sent.
  EXPECT_THROW(probe->Save(-1), OstrelLibraries::OperationNotSupportedException);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(FeatureNodeTest, ValueRulesRefuseBeforeAnythingIsSent) {
  Simulate("71120A");
  auto probe = Make<ProbeNode>(1);
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { probe->SetSlope(TriggerSlope::Negative); }),
            "Invalid Parameter");
  EXPECT_TRUE(Commands().empty());
  // A value rule's refusal leaves only the call line; unlike a model gate, it logs no Error line.
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.SetSlope(value=Negative)"}}));
  probe->SetSlope(TriggerSlope::Positive);
  // On the same model Positive passes and is sent as the keyword "POS".
  EXPECT_EQ(Commands(), Texts{"TRIG1:SLOP POS"});
  // A value without keyword fails with the keyword class's text, before anything is written.
  Clear();
  // 7 has no keyword: the call line is traced first, and the keyword conversion then throws before
  // any write.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { probe->SetSlope(static_cast<TriggerSlope>(7)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::TriggerSlope', value = Negative|6");
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.SetSlope(value=Negative|6)"}}));
}

TEST_F(FeatureNodeTest, FixedArgumentQueriesDurationsTextsAndFixedCommands) {
  Simulate("STU71311A");
  auto probe = Make<ProbeNode>(2);
  EXPECT_EQ(probe->GetPointsMax(), 0);
  probe->SetDwell(Seconds(0.5));
  EXPECT_EQ(probe->GetDwell(), Seconds(0.5));
  // On the STU model the text read is refused and an Error line is logged, but the two queries and
  // the dwell set before it still went out.
  EXPECT_THROW(probe->GetCatalog(), OstrelLibraries::OperationNotSupportedException);
  EXPECT_EQ(Commands(), (Texts{"SOUR2:LIST:FREQ:POIN? MAX", "SOUR2:LIST:DWEL 0.5", "SOUR2:LIST:DWEL?"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.GetPointsMax()"},
                            {Info, "  Returned: value=0"},
                            {Info, "Probe.SetDwell(value=0.5s)"},
                            {Info, "Probe.GetDwell()"},
                            {Info, "  Returned: value=0.5s"},
                            {Info, "Probe.GetCatalog()"},
                            {Error, "  Operation is not supported for model STU71311A in GetCatalog"}}));
  // A text without "{0}" is sent as it is; a never-set text reads as "0" in simulation.
  TearDown();
  Simulate("71422B");
  probe = Make<ProbeNode>(2);
  // A text never set reads as "0" in simulation.
  EXPECT_EQ(probe->GetCatalog(), "0");
  EXPECT_EQ(Commands(), Texts{"DATA:CAT?"});
}

TEST_F(FeatureNodeTest, HandWrittenOperationsUseTheSingleSteps) {
  Instrument("71422B");
  auto probe = Make<ProbeNode>(2);
  // One reply carries both fields, separated by a comma.
  Answer("+1.5E+00,\"A B\"");
  double number = 0;
  std::string text;
  probe->GetPair(number, text);
  EXPECT_EQ(number, 1.5);
  EXPECT_EQ(text, "A B");
  EXPECT_EQ(Commands(), Texts{"SOUR2:PAIR?"});
  EXPECT_EQ(Calls(), (Lines{{Info, "Probe.GetPair()"}, {Info, "  Returned: number=1.5, text=A B"}}));
  TearDown();
  Simulate("71110A");
  probe = Make<ProbeNode>(1);
  // On the single-channel 71110A, the gate in GetPair refuses before StartCommand.
  EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { probe->GetPair(number, text); }),
            "Operation is not supported for model 71110A in GetPair");
  EXPECT_TRUE(Commands().empty());
}

// With tracing off nothing is traced, and what only the trace text could refuse is still refused.
TEST_F(FeatureNodeTest, TracingOffChangesNoResultAndNoFailure) {
  Instrument("71422B");
  auto probe = Make<ProbeNode>(1);
  // With logging Off, no line of any level is recorded.
  log->SetLevel(Quenly::LogLevel::Off);
  // Infinity is still refused with the same out_of_range while tracing is off.
  EXPECT_EQ(ThrownText<std::out_of_range>([&] { probe->SetRate(std::numeric_limits<double>::infinity()); }),
            "invalid string position");
  Answer("3.7");
  // Results are unchanged: 3.7 still truncates to 3.
  EXPECT_EQ(probe->GetCount(), 3);
  probe->SetRate(1e6);
  EXPECT_TRUE(AllLines().empty());
  // 1e6 goes on the wire as "1e+06".
  EXPECT_EQ(FakeVisa::Written().back(), "SOUR1:BPSK:INT:RATE 1e+06\n");
  // The same refusal with tracing on: the trace line is where it fails.
  log->SetLevel(Quenly::LogLevel::All);
  EXPECT_EQ(ThrownText<std::out_of_range>([&] { probe->SetRate(std::numeric_limits<double>::quiet_NaN()); }),
            "invalid string position");
  // Even the call line is missing, so the NaN fails before its trace line is recorded.
  EXPECT_TRUE(AllLines().empty());
}

TEST(ModelSetTest, MembersAreExactModelTexts) {
  constexpr ModelSet set{"71110A", "STU71312A"};
  static_assert(set.Contains("71110A") && !set.Contains("71120A"));
  // Membership needs the exact text: a trailing space or lower case does not match.
  EXPECT_FALSE(set.Contains("71110A "));
  EXPECT_FALSE(set.Contains("71110a"));
  // Names is not in insertion order: "STU71312A" comes before "71110A".
  EXPECT_EQ(set.Names(), (Texts{"STU71312A", "71110A"}));
  EXPECT_TRUE(ModelSet{}.Empty());
  // The complement of the single-channel set names 20 models.
  EXPECT_EQ((~kSingleChannelModels).Names().size(), 20u);
  // The four groups together cover every model a ModelSet knows.
  EXPECT_EQ(kSingleChannelModels | kStuModels | k71400Models | k71800Models, ~ModelSet{});
  // An unknown model text throws at construction.
  EXPECT_THROW(ModelSet({"ABC123"}), std::invalid_argument);
}

TEST(DefaultCheckTest, RefusalsByModel) {
  // The empty check refuses on no model; RefuseDefaultExceptOn refuses everywhere except its set.
  const struct {
    DefaultCheck check;
    bool on71110A;
    bool on71422B;
  } cases[] = {
      {{}, false, false},
      {RefuseDefaultOn(kSingleChannelModels), true, false},
      {RefuseDefaultExceptOn(kSingleChannelModels), false, true},
      {RefuseDefaultAlways(), true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.check.Refuses("71110A"), c.on71110A);
    EXPECT_EQ(c.check.Refuses("71422B"), c.on71422B);
  }
  // A check can carry its own refusal message.
  EXPECT_STREQ(RefuseDefaultAlways(kInvalidParameter).message, "Invalid Parameter");
}

}  // namespace
}  // namespace Morvane::Orvix
