/*
 * Checks the text codecs for SCPI values: doubles, floats, decimal and non-decimal integers,
 * strings and comma-separated lists. Each Parse takes a std::string by reference, reads one value
 * off its front and leaves the unread rest in that string, so every case checks both the returned
 * value and the remaining text. Format turns a value back into text, and the expected strings are
 * exact. Failures are pinned to the exception type, its message (from std::stod, std::stoll,
 * std::stof or a string position check) and how much input was consumed before the throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/ParserFormatters.h"
#include "tests/driver/io/ScpiTestHelpers.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;

namespace {

// The expected texts fix which rendering Format picks, so any change to the choice breaks them:
// 10000 stays "10000" while 100000 becomes "1e+05", 0.0001 becomes "1e-04", and 0.0 gives "0e+00"
// while -0.0 gives "-0".
TEST(DoubleFormat, ShorterOfFixedAndScientific) {
  const struct { double value; const char* text; } cases[] = {
      {1000.0, "1000"},          {10000.0, "10000"},         {100000.0, "1e+05"},
      {1000000.0, "1e+06"},      {1234567.0, "1234567"},     {2.5e9, "2.5e+09"},
      {0.5, "0.5"},              {0.001, "0.001"},           {0.0001, "1e-04"},
      {2.0 / 3.0, "0.666666666666667"}, {123.456, "1.23456e+02"}, {12345.678, "1.2345678e+04"},
      {1e-20, "9.999999999999999e-21"}, {0.0, "0e+00"},       {-0.0, "-0"},
      {-1000000.0, "-1e+06"},    {1.5, "1.5"},               {-2.5, "-2.5"},
      {1e300, "1e+300"},         {std::numeric_limits<double>::denorm_min(), "4.940656458412465e-324"},
  };
  // Streaming c.value into the failure message names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(c.text, DoubleParserFormatter().Format(c.value)) << c.value;
}

// Float formatting shows the float's own value rather than the decimal literal: 123.456f has no
// exact float form, so its text "123.4560013" exposes the nearest float, while 0.1f still prints
// as "0.1".
TEST(FloatFormat, PrintsTheFloatsExactValue) {
  const struct { float value; const char* text; } cases[] = {
      {0.1f, "0.1"}, {1.5f, "1.5"}, {1000000.0f, "1e+06"}, {123.456f, "123.4560013"}, {2.0f, "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, FloatParserFormatter().Format(c.value)) << c.value;
}

// Infinity and NaN are not rendered as text; Format throws std::out_of_range with "invalid string
// position", the message of a std::string position check.
TEST(DoubleFormat, NonFiniteCannotBeFormatted) {
  for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
    ExpectThrowWithText<std::out_of_range>([&] { DoubleParserFormatter().Format(value); }, "invalid string position");
}

TEST(DoubleParse, TakesOneNumberOffTheFront) {
  const struct { const char* text; double value; const char* rest; } cases[] = {
      {"+1.00000000000000E+03", 1000.0, ""}, {"9.9E37", 9.9e37, ""}, {"1.5V", 1.5, "V"},
      {".5", 0.5, ""},   {"12e-3,4", 0.012, ",4"}, {"1E+", 1.0, ""}, {"-.5E-1", -0.05, ""},
      {"+1.5E+03,+2", 1500.0, ",+2"}, {"0", 0.0, ""}, {"-0", -0.0, ""}, {"1e-300", 1e-300, ""},
      {"5 V", 5.0, " V"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.value, DoubleParserFormatter().Parse(text)) << c.text;
    EXPECT_EQ(c.rest, text) << c.text;
  }
}

// Each failure also fixes what is left of the input: "" and "1E" are left untouched, a lone sign
// is consumed before std::stod rejects it, and an out-of-range number is consumed, so "1E-999,2"
// leaves ",2". The invalid flag selects which exception type is expected.
TEST(DoubleParse, Failures) {
  const struct { const char* text; bool invalid; const char* message; const char* rest; } cases[] = {
      {"", false, "invalid string position", ""},
      {"1E", false, "invalid string position", "1E"},
      {"INF", true, "invalid stod argument", "INF"},
      {"NAN", true, "invalid stod argument", "NAN"},
      {"-", true, "invalid stod argument", ""},
      {"+", true, "invalid stod argument", ""},
      {"1E999", false, "stod argument out of range", ""},
      {"1E-999,2", false, "stod argument out of range", ",2"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    if (c.invalid) {
      ExpectThrowWithText<std::invalid_argument>([&] { DoubleParserFormatter().Parse(text); }, c.message);
    } else {
      ExpectThrowWithText<std::out_of_range>([&] { DoubleParserFormatter().Parse(text); }, c.message);
    }
    EXPECT_EQ(c.rest, text) << c.text;
  }
}

// Float parsing checks against float's own range: 1e39 fits a double but exceeds the largest
// float, so std::stof throws, and the messages name stof rather than stod.
TEST(FloatParse, OwnRangeAndTexts) {
  std::string text = "1.5e3";
  EXPECT_EQ(1500.0f, FloatParserFormatter().Parse(text));
  text = "1e39";
  ExpectThrowWithText<std::out_of_range>([&] { FloatParserFormatter().Parse(text); }, "stof argument out of range");
  text = "x";
  ExpectThrowWithText<std::invalid_argument>([&] { FloatParserFormatter().Parse(text); }, "invalid stof argument");
}

// StringToValue hands the whole string to the library conversion instead of reading a SCPI number
// off the front, so leading white space, hexadecimal and "inf" are accepted here while Parse
// rejects them.
TEST(DoubleStringToValue, BehavesAsTheCLibrary) {
  // Leading white space, '+', hexadecimal and special values as strtod accepts them.
  const struct { const char* text; double value; } cases[] = {
      {" \t+2.5", 2.5}, {"0x10", 16.0}, {"inf", std::numeric_limits<double>::infinity()}, {"1e-300", 1e-300},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, DoubleParserFormatter().StringToValue(c.text)) << c.text;
  // The C library reports ERANGE for a subnormal result as well, and std::stod throws then.
  ExpectThrowWithText<std::out_of_range>([] { DoubleParserFormatter().StringToValue("1e-310"); },
                                         "stod argument out of range");
  // Only one sign is allowed, so "+-1" is refused as an invalid argument rather than out of range.
  ExpectThrowWithText<std::invalid_argument>([] { DoubleParserFormatter().StringToValue("+-1"); },
                                             "invalid stod argument");
}

// Parse takes an optional sign and then decimal digits, stopping at the first other character:
// "1.5" yields 1 and leaves ".5". Both ends of the long long range are accepted exactly.
TEST(DecimalIntegerParse, SignAndDigits) {
  const struct { const char* text; long long value; const char* rest; } cases[] = {
      {"+5", 5, ""}, {"-12abc", -12, "abc"}, {"1.5", 1, ".5"}, {"2,3", 2, ",3"},
      {"9223372036854775807", 9223372036854775807LL, ""},
      {"-9223372036854775808", std::numeric_limits<long long>::min(), ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.value, DecimalIntegerParserFormatter().Parse(text)) << c.text;
    EXPECT_EQ(c.rest, text) << c.text;
  }
}

// "ABC" leaves the text whole, but an overflowing number is consumed before std::stoll throws, so
// twenty nines leave "". One past the long long maximum already overflows, and empty text fails
// with a position error.
TEST(DecimalIntegerParse, Failures) {
  std::string text = "ABC";
  ExpectThrowWithText<std::invalid_argument>([&] { DecimalIntegerParserFormatter().Parse(text); },
                                             "invalid stoll argument");
  EXPECT_EQ("ABC", text);
  text = std::string(20, '9');
  ExpectThrowWithText<std::out_of_range>([&] { DecimalIntegerParserFormatter().Parse(text); },
                                         "stoll argument out of range");
  EXPECT_EQ("", text);
  text = "9223372036854775808";
  ExpectThrowWithText<std::out_of_range>([&] { DecimalIntegerParserFormatter().Parse(text); },
                                         "stoll argument out of range");
  text = "";
  ExpectThrowWithText<std::out_of_range>([&] { DecimalIntegerParserFormatter().Parse(text); },
                                         "invalid string position");
}

// Both integer formatters write plain decimal: 4294967301 keeps all its digits through the
// non-decimal formatter and gets no "#H" prefix.
TEST(IntegerFormat, DecimalText) {
  EXPECT_EQ("-42", DecimalIntegerParserFormatter().Format(-42));
  EXPECT_EQ("4294967301", NoneDecimalParserFormatter().Format(4294967301LL));
}

// Parse expects '#', a base letter H, Q or B in either case, then digits of that base, and stops
// at the first digit that does not belong: "#b102" reads binary 10 = 2 and leaves "2". Text
// without '#' returns 0 untouched, while an unknown letter ("#X1") consumes only the '#'.
// Hexadecimal beyond 64 bits keeps all bits set, so both 16 and 17 F's give -1.
TEST(NoneDecimalParse, Forms) {
  const struct { const char* text; long long value; const char* rest; } cases[] = {
      {"#HFF", 255, ""},   {"#h1f", 31, ""},   {"#Q777", 511, ""}, {"#B1010", 10, ""},
      {"#HZZ", 0, "ZZ"},   {"#X1", 0, "X1"},   {"#b102", 2, "2"},  {"#HFFFFFFFFFFFFFFFF", -1, ""},
      {"#H1FFFFFFFFFFFFFFFF", -1, ""}, {"12", 0, "12"}, {"#q8", 0, "8"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.value, NoneDecimalParserFormatter().Parse(text)) << c.text;
    EXPECT_EQ(c.rest, text) << c.text;
  }
  // Text that ends before a base letter or before its first character of digits throws, whereas
  // "#HZZ" has a character there and returns 0.
  for (const char* cut : {"", "#", "#H", "#q", "#B"}) {
    std::string text = cut;
    ExpectThrowWithText<std::out_of_range>([&] { NoneDecimalParserFormatter().Parse(text); },
                                           "invalid string position");
  }
}

// An unquoted token ends at a comma, semicolon, space or newline, and that separator is dropped
// from the rest. A quoted string uses a doubled quote for a literal one ("'say ''hi'''" gives "say
// 'hi'"), treats the other quote kind as plain text, and without a closing quote takes everything
// left.
TEST(StringParse, TokensAndQuotedStrings) {
  const struct { const char* text; const char* value; const char* rest; } cases[] = {
      {"ABC,DEF", "ABC", "DEF"}, {"'A,B',3", "A,B", "3"}, {"'say ''hi'''", "say 'hi'", ""},
      {"'x'", "x", ""},          {"''", "", ""},          {"'abc", "abc", ""},
      {";X", "", "X"},           {"\"a\"\"b\";c", "a\"b", "c"}, {"ABC", "ABC", ""},
      {"A B", "A", "B"},         {"A\nB", "A", "B"},      {"'", "", ""},
      {"\"it's\"", "it's", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.value, StringParserFormatter().Parse(text)) << c.text;
    EXPECT_EQ(c.rest, text) << c.text;
  }
  std::string empty;
  ExpectThrowWithText<std::out_of_range>([&] { StringParserFormatter().Parse(empty); }, "invalid string position");
  // Format adds no quotes and doubles nothing, so the text comes back as given.
  EXPECT_EQ("a\"b", StringParserFormatter().Format("a\"b"));
}

// Each element goes through its type's own formatter, joined by ',' with no spaces; an empty list
// gives "".
TEST(ListFormat, ElementsJoinedByComma) {
  EXPECT_EQ("1,2,255", CommaSeparatedListParserFormatter<unsigned char>().Format({1, 2, 255}));
  EXPECT_EQ("1000,0.5", CommaSeparatedListParserFormatter<double>().Format({1000.0, 0.5}));
  EXPECT_EQ("0.1,2", CommaSeparatedListParserFormatter<float>().Format({0.1f, 2.0f}));
  EXPECT_EQ("", CommaSeparatedListParserFormatter<double>().Format({}));
}

// List parsing consumes the whole text: spaces around items and empty items between commas are
// skipped. Bytes take the integer parser and then narrow, so 256 becomes 0 and -1 becomes 255, and
// "#HFF" is read as a non-decimal 255. An element that does not parse throws the element parser's
// invalid_argument.
TEST(ListParse, ConsumesTheWholeText) {
  std::string text = " 1, 2 ,,3";
  EXPECT_EQ((std::vector<unsigned char>{1, 2, 3}), CommaSeparatedListParserFormatter<unsigned char>().Parse(text));
  EXPECT_EQ("", text);
  text = "256,#HFF,-1";
  EXPECT_EQ((std::vector<unsigned char>{0, 255, 255}), CommaSeparatedListParserFormatter<unsigned char>().Parse(text));
  text = "+1.0E+03,+2.5E+03";
  EXPECT_EQ((std::vector<double>{1000.0, 2500.0}), CommaSeparatedListParserFormatter<double>().Parse(text));
  text = "\"1,5\",2";
  EXPECT_EQ((std::vector<double>{1.0, 2.0}), CommaSeparatedListParserFormatter<double>().Parse(text));
  text = "0.1,2";
  EXPECT_EQ((std::vector<float>{0.1f, 2.0f}), CommaSeparatedListParserFormatter<float>().Parse(text));
  text = "";
  EXPECT_TRUE(CommaSeparatedListParserFormatter<double>().Parse(text).empty());
  text = "1,ABC";
  ExpectThrowWithText<std::invalid_argument>([&] { CommaSeparatedListParserFormatter<double>().Parse(text); },
                                             "invalid stod argument");
}

}  // namespace
