/*
 * Tests the enumerations and their RtEnum keyword classes. The enums.def table is included three
 * times with different macros: once to count the enumerations, once to count each enumeration's
 * rows, and once to build a check for every member. Separate tests compare selected keywords with
 * literal values, check that a keyword text maps per enumeration, cover the display text of flag
 * combinations and of values outside the enumeration, and check stream padding, the exact error
 * messages, and that a failed FromString keeps the held value.
 */
#include "driver/api/Enumerations.h"
#include "driver/api/RtEnumClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Morvane::Orvix {
namespace {

// Uses the enumeration's operator<<, so this is the display text, not the keyword.
template <class E>
std::string Shown(E value) {
  std::ostringstream os;
  os << value;
  return os.str();
}

// Casts a raw number, so tests can reach values that have no named member.
template <class E>
E As(int value) {
  return static_cast<E>(value);
}

// Runs `body` and returns the std::runtime_error text it throws, or "" when it throws nothing.
std::string RuntimeErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// One row per member of every enumeration, generated from the same table as the library: the
// round trip value -> keyword -> value and keyword -> value -> keyword, the display text, and the
// sizes of both keyword tables (a lost row or a duplicate keyword would shrink one of them).
struct MemberCase {
  // enumName, member and keyword only label a failure. check runs CheckMember for that row.
  std::string enumName;
  std::string member;
  std::string keyword;
  std::function<void()> check;
};

// The display text of a named member must equal its C++ member name, while ToString must give the
// table's keyword. Both maps must have exactly rowCount entries. A duplicate keyword would merge
// two string-map entries, and a duplicate value would merge two enum-map entries.
template <class RtEnum, class E>
void CheckMember(E value, const std::string& display, const std::string& keyword, int rowCount) {
  EXPECT_EQ(Shown(value), display);
  EXPECT_EQ(RtEnum(value).ToString(), keyword);
  EXPECT_EQ(RtEnum(keyword).GetValue(), value);
  RtEnum parsed;
  // Parses through FromString on a default object, separately from the keyword constructor above.
  parsed.FromString(RtEnum(value).ToString());
  EXPECT_EQ(parsed.GetValue(), value);
  EXPECT_EQ(parsed.GetEnumToStringMap().size(), static_cast<std::size_t>(rowCount));
  EXPECT_EQ(parsed.GetStringToEnumMap().size(), static_cast<std::size_t>(rowCount));
}

// Each ORVIX_ENUM row expands to +1, so with three rows the include yields 0 +1 +1 +1 = 3
// enumerations.
#define ORVIX_ENUM(Name) +1
constexpr int kEnumerationCount = 0
#include "driver/api/enums.def"
    ;

// Each member row adds 1 when its stringized enumeration name equals enumName, because the bool
// comparison converts to 0 or 1.
int RowCount(std::string_view enumName) {
  int count = 0;
#define ORVIX_ENUM_MEMBER(Name, Member, Value, Keyword) count += enumName == #Name;
#include "driver/api/enums.def"
  return count;
}

std::vector<MemberCase> AllMembers() {
  std::vector<MemberCase> cases;
// Name::Member is the value under test and #Member its expected display text. Keyword is the
// table's string, and RowCount gives the expected size of both maps.
#define ORVIX_ENUM_MEMBER(Name, Member, Value, Keyword)                                        \
  cases.push_back({#Name, #Member, Keyword, [] {                                               \
                     CheckMember<RtEnum##Name>(Name::Member, #Member, Keyword,                 \
                                               RowCount(#Name));                         \
                   }});
#include "driver/api/enums.def"
  return cases;
}

TEST(Enumerations, EveryMemberRoundTripsThroughItsKeywordTables) {
  // Adding or losing an ORVIX_ENUM row changes this count.
  EXPECT_EQ(kEnumerationCount, 46);
  for (const MemberCase& c : AllMembers()) {
    // Labels each failure as Name::Member "keyword".
    SCOPED_TRACE(c.enumName + "::" + c.member + " \"" + c.keyword + "\"");
    c.check();
  }
}

// Values and keywords checked against literal expectations, not against the generated table.
TEST(Enumerations, KeywordsOfSelectedMembers) {
  // Values are given as raw numbers, so the keyword is tied to a literal value rather than to a
  // member name.
  EXPECT_EQ(RtEnumPRBSSequenceType(As<PRBSSequenceType>(7)).ToString(), "PN10");
  EXPECT_EQ(RtEnumPRBSSequenceType(As<PRBSSequenceType>(29)).ToString(), "PN32");
  EXPECT_EQ(RtEnumTracingLevel(As<TracingLevel>(40)).ToString(), "Debug");
  EXPECT_EQ(RtEnumTracingLevel(As<TracingLevel>(70)).ToString(), "Error");
  EXPECT_EQ(RtEnumFreqMode("CW").GetValue(), As<FreqMode>(0));
  EXPECT_EQ(RtEnumFreqMode("LIST").GetValue(), As<FreqMode>(3));
  EXPECT_EQ(RtEnumStatusStandardEventFlags("PowerOn").GetValue(),
            As<StatusStandardEventFlags>(0x80));
  EXPECT_EQ(RtEnumSTUStatusQuestionableFlags("ExternalReference").GetValue(),
            As<STUStatusQuestionableFlags>(0x1000));
  EXPECT_EQ(RtEnumStatusOperationFlags("InstrumentLock").GetValue(),
            As<StatusOperationFlags>(0x400));
  EXPECT_EQ(RtEnumDualArbFormat(As<DualArbFormat>(0)).ToString(), "ABAB");
}

// Each class looks only in its own tables, even where keyword texts are shared.
TEST(Enumerations, SharedKeywordTextsMapPerEnumeration) {
  // "DEF" is the keyword for 3 in AngleUnits but for 2 in MaxMinDef.
  EXPECT_EQ(RtEnumAngleUnits("DEF").GetValue(), AngleUnits::Default);
  EXPECT_EQ(static_cast<int>(RtEnumAngleUnits("DEF").GetValue()), 3);
  EXPECT_EQ(static_cast<int>(RtEnumMaxMinDef("DEF").GetValue()), 2);
  EXPECT_EQ(static_cast<int>(RtEnumChannelTracking("ON").GetValue()), 0);
  EXPECT_EQ(static_cast<int>(RtEnumState("ON").GetValue()), 1);
  EXPECT_EQ(static_cast<int>(RtEnumChannelTracking("INV").GetValue()), 2);
  EXPECT_EQ(static_cast<int>(RtEnumSyncPolarity("INV").GetValue()), 1);
  EXPECT_EQ(static_cast<int>(RtEnumStatusOperationFlags("Caliberating").GetValue()), 1);
  EXPECT_EQ(static_cast<int>(RtEnumSTUStatusOperationFlags("Calibrating").GetValue()), 1);
  EXPECT_NE(RuntimeErrorOf([] { RtEnumStatusOperationFlags("Calibrating"); }), "");
  EXPECT_NE(RuntimeErrorOf([] { RtEnumSTUStatusOperationFlags("Caliberating"); }), "");
  EXPECT_NE(RuntimeErrorOf([] { RtEnumMemoryType("NONE"); }), "");
}

// The first keyword in byte order: the value a simulated session reads for a never-set query.
TEST(Enumerations, SmallestKeywordOfEachReadEnumeration) {
  // Takes the value of the string-to-enum map's begin() entry. The trailing comments name the
  // keyword found there.
  auto first = [](const auto& rtEnum) {
    return static_cast<int>(rtEnum.GetStringToEnumMap().begin()->second);
  };
  EXPECT_EQ(first(RtEnumAngleUnits()), 3);           // DEF
  EXPECT_EQ(first(RtEnumArbAdvanceClockSource()), 1);  // SRAT
  EXPECT_EQ(first(RtEnumDisplayARBRateUnits()), 1);  // FREQ
  EXPECT_EQ(first(RtEnumDisplayView()), 3);          // DUAL
  EXPECT_EQ(first(RtEnumFreqMode()), 0);             // CW
  EXPECT_EQ(first(RtEnumFunctionShape()), 4);        // ARB
  EXPECT_EQ(first(RtEnumModulationSource()), 2);     // CH1
  EXPECT_EQ(first(RtEnumPRBSSequenceType()), 7);     // PN10
  EXPECT_EQ(first(RtEnumState()), 0);                // OFF
  EXPECT_EQ(first(RtEnumSyncMode()), 1);             // CARR
  EXPECT_EQ(first(RtEnumTriggerSlope()), 1);         // NEG
  EXPECT_EQ(first(RtEnumTriggerSource()), 2);        // BUS
  EXPECT_EQ(first(RtEnumVoltageUnits()), 2);         // DBM
  EXPECT_EQ(first(RtEnumWaveform()), 7);             // ARB
}

TEST(Enumerations, DisplayTextOfValuesOutsideTheEnumeration) {
  struct Case {
    std::string shown;
    std::string expected;
  };
  // Flag enumerations show each named bit joined by "|" and any leftover bits as one number. For
  // example, 0x140 = 0x40 + 0x100 shows as RequestServiceSummary|256, and -1 shows all eight named
  // bits followed by -1 with the low 0xFF cleared, which is -256. Zero shows as None. Other
  // enumerations show a bare number when no member matches, as with AngleUnits 7.
  const Case cases[] = {
      {Shown(As<StatusByteFlags>(0x41)), "User0|RequestServiceSummary"},
      {Shown(As<StatusByteFlags>(0x140)), "RequestServiceSummary|256"},
      {Shown(As<StatusByteFlags>(0x100)), "256"},
      {Shown(As<StatusByteFlags>(0)), "None"},
      {Shown(As<StatusByteFlags>(-1)),
       "User0|User1|ErrorEventQueueSummary|QuestionableSummary|MessageAvailable|"
       "StandardEventSummary|RequestServiceSummary|OperationSummary|-256"},
      {Shown(As<STUStatusQuestionableFlags>(0x2000)), "8192"},
      {Shown(As<BurstMode>(3)), "Gated|2"},
      {Shown(As<MaxMinDef>(3)), "Minimum|Default"},
      {Shown(As<AngleUnits>(7)), "7"},
      {Shown(As<FunctionShape>(12)), "12"},
      {Shown(As<TracingLevel>(0)), "0"},
      {Shown(As<TracingLevel>(55)), "55"},
      {Shown(As<TracingLevel>(50)), "Info"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

TEST(Enumerations, StreamWidthPadsTheWholeText) {
  std::ostringstream os;
  // The width applies to the joined text: "User0|RequestServiceSummary" is 27 characters, so 3
  // fill dots precede it.
  os << std::setw(30) << std::setfill('.') << As<StatusByteFlags>(0x41);
  EXPECT_EQ(os.str(), "...User0|RequestServiceSummary");
  std::ostringstream number;
  // The numeric fallback is padded the same way: "7" becomes width 4.
  number << std::setw(4) << As<AngleUnits>(7);
  EXPECT_EQ(number.str(), "   7");
}

TEST(Enumerations, KeywordClassErrors) {
  struct Case {
    std::function<void()> body;
    std::string message;
  };
  // The enumeration's type name as it appears in every message below.
  const std::string shape = "enum Morvane::Orvix::FunctionShape";
  // ToString fails for a value without a keyword and quotes that value's display text, for example
  // User0|User1 for 3. Lookup is exact: a different case, a longer spelling, a leading space or a
  // trailing newline all fail. An object that was never set throws on both ToString and GetValue.
  const Case cases[] = {
      {[] { RtEnumAngleUnits(As<AngleUnits>(7)).ToString(); },
       "Failed to get string value for enumeration 'enum Morvane::Orvix::AngleUnits', value = 7"},
      {[] { RtEnumStatusByteFlags(As<StatusByteFlags>(3)).ToString(); },
       "Failed to get string value for enumeration 'enum Morvane::Orvix::StatusByteFlags', "
       "value = User0|User1"},
      {[] { RtEnumTracingLevel(As<TracingLevel>(0)).ToString(); },
       "Failed to get string value for enumeration 'enum Morvane::Orvix::TracingLevel', value = 0"},
      {[] { RtEnumAngleUnits().ToString(); }, "Uninitialized enumeration value"},
      {[] { RtEnumAngleUnits().GetValue(); }, "Uninitialized enumeration value"},
      {[] { RtEnumFunctionShape("sin"); }, "Invalid string value 'sin' for enumeration '" + shape + "'"},
      {[] { RtEnumFunctionShape("SINusoid"); },
       "Invalid string value 'SINusoid' for enumeration '" + shape + "'"},
      {[] { RtEnumFunctionShape(" SIN"); },
       "Invalid string value ' SIN' for enumeration '" + shape + "'"},
      {[] { RtEnumFunctionShape("SIN\n"); },
       "Invalid string value 'SIN\n' for enumeration '" + shape + "'"},
      {[] { RtEnumArbitraryPlayControl("ONCE"); },
       "Invalid string value 'ONCE' for enumeration 'enum Morvane::Orvix::ArbitraryPlayControl'"},
      {[] { RtEnumSTUStatusOperationFlags("0"); },
       "Invalid string value '0' for enumeration 'enum Morvane::Orvix::STUStatusOperationFlags'"},
  };
  for (const Case& c : cases) EXPECT_EQ(RuntimeErrorOf(c.body), c.message);
}

TEST(Enumerations, FailedFromStringKeepsTheHeldValue) {
  // "rad" fails because of its case, and the object keeps Radian.
  RtEnumAngleUnits units(AngleUnits::Radian);
  EXPECT_NE(RuntimeErrorOf([&] { units.FromString("rad"); }), "");
  EXPECT_EQ(units.GetValue(), AngleUnits::Radian);

  // A failed parse leaves a default object unset, and a later valid keyword still sets it.
  RtEnumAngleUnits empty;
  EXPECT_NE(RuntimeErrorOf([&] { empty.FromString("rad"); }), "");
  EXPECT_EQ(RuntimeErrorOf([&] { empty.GetValue(); }), "Uninitialized enumeration value");
  empty.FromString("SAMP");
  EXPECT_EQ(empty.GetValue(), AngleUnits::Sample);
}

}  // namespace
}  // namespace Morvane::Orvix
