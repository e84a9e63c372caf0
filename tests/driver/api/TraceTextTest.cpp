/*
 * Tests the text used in traces. FormatDouble picks the shorter of fixed and scientific form and
 * throws std::out_of_range for values that are not finite. FormatLogArgument writes name=value
 * pairs joined by ", " for bools, integers, doubles, strings, durations, enumerations, vectors,
 * AnyVector and time points, regardless of the global locale. Arrays list at most 64 elements
 * followed by "...", and time points use local time in the process time zone.
 */
#include "driver/api/TraceText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ScopedTimeZone.h"

namespace Morvane::Orvix {
namespace {

TEST(FormatDouble, ShorterOfFixedAndScientific) {
  struct Case {
    double value;
    const char* expected;
  };
  // Equal lengths keep fixed form: 10000 and "1e+04" are both 5 characters. At 100000 the fixed
  // form has 6 characters against 5, so scientific wins; likewise 0.0001 (6 characters) against
  // "1e-04" (5).
  const Case cases[] = {
      {1000, "1000"},
      {10000, "10000"},  // equal length: fixed wins
      {100000, "1e+05"},
      {1e6, "1e+06"},
      {2e7, "2e+07"},
      {1234567, "1234567"},
      {1000.5, "1000.5"},
      {0.5, "0.5"},
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {2.5e-7, "2.5e-07"},
      {1.0 / 3, "0.333333333333333"},
      {123456.789, "1.23456789e+05"},
      {-5, "-5"},
      {-1e6, "-1e+06"},
      {0, "0e+00"},
      {-0.0, "-0"},
      {-1e-20, "-0"},
      {1e-20, "9.999999999999999e-21"},
      {1e300, "1e+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.value), c.expected) << c.value;
}

TEST(FormatDouble, NonFiniteValuesHaveNoText) {
  // Infinities and NaN have no text: each one throws out_of_range.
  for (double value : {std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
    try {
      FormatDouble(value);
      ADD_FAILURE() << value;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "invalid string position");
    }
  }
}

// Decimal comma and digit grouping, as some process locales have.
struct GroupingPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// A global locale set by the application must not leak into trace text.
TEST(FormatLogArgument, IgnoresTheGlobalLocale) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
  EXPECT_EQ(FormatDouble(1000.5), "1000.5");
  EXPECT_EQ(FormatLogArgument("t", std::chrono::duration<double>(1234.5)), "t=1234.5s");
  EXPECT_EQ(FormatLogArgument("v", 1234567), "v=1234567");
  EXPECT_EQ(FormatLogArgument("v", static_cast<TracingLevel>(1234567)), "v=1234567");
  // 0x1001 is User0 (0x1) plus the unnamed bit 0x1000 = 4096.
  EXPECT_EQ(FormatLogArgument("v", static_cast<StatusByteFlags>(0x1001)), "v=User0|4096");
  EXPECT_EQ(FormatLogArgument("v", std::vector<double>{1234.5}), "v=vector(1){ 1234.5 }");
  std::locale::global(previous);
}

TEST(FormatLogArgument, OnePair) {
  using Seconds = std::chrono::duration<double>;
  struct Case {
    std::string text;
    std::string expected;
  };
  // Bools print as True and False, and text is written without quotes or escapes. Durations print
  // in seconds with an "s" suffix using six significant digits, so 1234567 s gives "1.23457e+06s",
  // unlike FormatDouble's "1234567".
  const Case cases[] = {
      {FormatLogArgument("value", true), "value=True"},
      {FormatLogArgument("value", false), "value=False"},
      {FormatLogArgument("index", -12), "index=-12"},
      {FormatLogArgument("value", 1e6), "value=1e+06"},
      {FormatLogArgument("value", 1000.5), "value=1000.5"},
      {FormatLogArgument("text", "a \"quoted\" text"), "text=a \"quoted\" text"},
      {FormatLogArgument("name", std::string("x y")), "name=x y"},
      {FormatLogArgument("value", Seconds(2)), "value=2s"},
      {FormatLogArgument("value", Seconds(0.5)), "value=0.5s"},
      {FormatLogArgument("value", Seconds(1e-8)), "value=1e-08s"},
      {FormatLogArgument("value", Seconds(1234567)), "value=1.23457e+06s"},
      {FormatLogArgument("value", std::chrono::seconds(3)), "value=3s"},
      {FormatLogArgument("value", BurstMode::Gated), "value=Gated"},
      {FormatLogArgument("frequency", MaxMinDef::Maximum), "frequency=Maximum"},
      {FormatLogArgument("ret", static_cast<StatusByteFlags>(0x41)),
       "ret=User0|RequestServiceSummary"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(FormatLogArgument, SeveralPairsJoinedByCommas) {
  EXPECT_EQ(FormatLogArgument("name1", false, "name2", std::string("text")),
            "name1=False, name2=text");
  // A zero offset prints as "0e+00", the same as FormatDouble(0).
  EXPECT_EQ(FormatLogArgument("frequency", 1000.0, "amplitude", 0.1, "offset", 0.0),
            "frequency=1000, amplitude=0.1, offset=0e+00");
  EXPECT_EQ(FormatLogArgument("function", FunctionShape::Sinusoid, "frequency", 1000.0,
                              "amplitude", 0.1, "offset", 2.5),
            "function=Sinusoid, frequency=1000, amplitude=0.1, offset=2.5");
  EXPECT_EQ(FormatLogArgument("name", "wave", "memory", MemoryType::Volatile),
            "name=wave, memory=Volatile");
  EXPECT_EQ(FormatLogArgument("name", std::string("s"), "state", 3), "name=s, state=3");
}

// The format is vector(count){ elements }. unsigned char elements print as characters, so 0x41
// prints as A. Past 64 elements only the first 64 are listed, followed by "...", whatever the
// total.
TEST(FormatLogArgument, ArraysListAtMost64Elements) {
  auto bytes = [](std::size_t count) { return std::vector<unsigned char>(count, 'x'); };
  auto listed = [](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += " x";
    return text;
  };
  EXPECT_EQ(FormatLogArgument("data", bytes(0)), "data=vector(0){ }");
  EXPECT_EQ(FormatLogArgument("data", std::vector<unsigned char>{0x41, 0x42}),
            "data=vector(2){ A B }");
  EXPECT_EQ(FormatLogArgument("data", bytes(64)), "data=vector(64){" + listed(64) + " }");
  EXPECT_EQ(FormatLogArgument("data", bytes(65)), "data=vector(65){" + listed(64) + " ... }");
  EXPECT_EQ(FormatLogArgument("data", bytes(1000)), "data=vector(1000){" + listed(64) + " ... }");
  // The zero byte is written raw, so the expected string is built with an explicit length of 21 to
  // keep it.
  EXPECT_EQ(FormatLogArgument("data", std::vector<unsigned char>{0, 'A'}),
            std::string("data=vector(2){ \0 A }", 21));
}

TEST(FormatLogArgument, ArrayElementTexts) {
  EXPECT_EQ(FormatLogArgument("markerPoint", std::vector<int>{10, -4}),
            "markerPoint=vector(2){ 10 -4 }");
  EXPECT_EQ(FormatLogArgument("data", std::vector<float>{0, 0.5f, -1, 1e-9f}),
            "data=vector(4){ 0 0.5 -1 1e-09 }");
  // double elements use six significant digits, so 1234567 prints as 1.23457e+06.
  EXPECT_EQ(FormatLogArgument("frequencyList", std::vector<double>{100, 1000, 550, 1234567}),
            "frequencyList=vector(4){ 100 1000 550 1.23457e+06 }");
  // An element value without a member name prints as its number.
  EXPECT_EQ(FormatLogArgument("playControl",
                              std::vector<ArbitraryPlayControl>{
                                  ArbitraryPlayControl::once, static_cast<ArbitraryPlayControl>(9)}),
            "playControl=vector(2){ once 9 }");
  const unsigned char raw[] = {'a', 'b', 'c'};
  // FormatLogArray takes the kind label, a pointer and a count directly.
  EXPECT_EQ(FormatLogArray("data", "AnyVector", raw, 3), "data=AnyVector(3){ a b c }");
}

// A caller's array is listed like a vector, under its own kind and with the same cut.
TEST(FormatLogArgument, AnyVectorsListAtMost64Elements) {
  auto listed = [](std::size_t count, const char* element) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += std::string(" ") + element;
    return text;
  };
  // The counts cover an empty array, a short one, exactly 64, and one past the cut.
  for (std::size_t count : {0u, 3u, 64u, 65u}) {
    std::vector<unsigned char> bytes(count, 'x');
    std::vector<double> numbers(count, 0.25);
    const std::string tail = count > 64 ? " ... }" : " }";
    const std::string counted = "(" + std::to_string(count) + "){";
    EXPECT_EQ(FormatLogArgument("data", Quenly::AnyVector<unsigned char>(bytes)),
              "data=AnyVector" + counted + listed(std::min<std::size_t>(count, 64), "x") + tail);
    EXPECT_EQ(FormatLogArgument("list", Quenly::AnyVector<double>(numbers)),
              "list=AnyVector" + counted + listed(std::min<std::size_t>(count, 64), "0.25") + tail);
  }
  std::vector<unsigned char> ab{0x41, 0x42};
  EXPECT_EQ(FormatLogArgument("data", Quenly::AnyVector<unsigned char>(ab)), "data=AnyVector(2){ A B }");
  double block[] = {1234567, -0.5};
  // AnyVector built from a raw pointer and a count.
  EXPECT_EQ(FormatLogArgument("v", Quenly::AnyVector<double>(block, 2, nullptr)), "v=AnyVector(2){ 1.23457e+06 -0.5 }");
  // Inside a list of several pairs as well.
  EXPECT_EQ(FormatLogArgument("name", "w", "data", Quenly::AnyVector<unsigned char>(ab)),
            "name=w, data=AnyVector(2){ A B }");
}

}  // namespace
}  // namespace Morvane::Orvix

namespace Morvane::Orvix {
namespace {

// Local time of the whole seconds in the C "%c" form, summer time included.
TEST(FormatLogArgument, TimePointsAsLocalTime) {
  using namespace std::chrono;
  // In Central European Time, 12:05:09.750 UTC on 15 January is UTC+1, giving 13:05:09 with the
  // fraction dropped. On 1 July summer time gives UTC+2, so 10:00 becomes 12:00. At -500 ms the
  // value truncates to 0 s and prints 01:00:00. At -1500 ms it truncates to -1 s and prints
  // 00:59:59.
  Morvane::Test::ScopedTimeZone zone(Morvane::Test::kCentralEuropeanTime);
  const struct {
    system_clock::time_point value;
    const char* text;
  } cases[] = {
      {sys_days{year{2024} / 1 / 15} + 12h + 5min + 9s + 750ms, "value=Mon Jan 15 13:05:09 2024"},
      {sys_days{year{2024} / 2 / 2} + 7h, "value=Fri Feb  2 08:00:00 2024"},
      {sys_days{year{2024} / 7 / 1} + 10h, "value=Mon Jul  1 12:00:00 2024"},
      // Before 1970 the fraction is dropped toward zero.
      {sys_days{year{1970} / 1 / 1} - 500ms, "value=Thu Jan  1 01:00:00 1970"},
      {sys_days{year{1970} / 1 / 1} - 1500ms, "value=Thu Jan  1 00:59:59 1970"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLogArgument("value", c.value), c.text);
}

}  // namespace
}  // namespace Morvane::Orvix
