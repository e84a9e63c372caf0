/*
 * Checks the SCPI text helpers against tables of inputs: splitting lists into tokens, trimming
 * blanks, splitting a header from its value, quoting caller strings and checking names. Each table
 * runs in one loop, and a failure prints the input. Rejected input is checked by exception type
 * and message text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/ScpiText.h"
#include "tests/driver/io/ScpiTestHelpers.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;

namespace {

using Tokens = std::vector<std::string>;

TEST(SplitList, Tokens) {
  // Expected behaviour: empty tokens are dropped, leading blanks go but trailing ones stay, a
  // quoted token yields its unescaped content and drops text after the closing quote, and a quote
  // inside a token is kept as text.
  const struct { std::string text; std::string separator; Tokens tokens; } cases[] = {
      {"A;;B", ";", {"A", "B"}},
      {" A ; B", ";", {"A ", "B"}},
      {" \t\n\v\f\r", ";", {}},
      {"\"a;b\" rest;C", ";", {"a;b", "C"}},
      {"\"a\\\"b\\\\\";C", ";", {"a\"b\\", "C"}},
      {"\"open", ";", {"open"}},
      {"\"\";X", ";", {"X"}},
      {"\"esc\\", ";", {"esc"}},
      {"a,b", ",;", {"a", "b"}},
      {"x\"y\";z", ";", {"x\"y\"", "z"}},
      {std::string("a\0b", 3), "", {"a", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tokens, SplitList(c.text, c.separator)) << c.text;
}

TEST(Trim, BlanksOnly) {
  std::string text = "  \tA B\t  ";
  TrimBlanks(text);
  // Only spaces are trimmed; tabs stay.
  EXPECT_EQ("\tA B\t", text);
  text = "   ";
  TrimBlanks(text);
  EXPECT_EQ("", text);
  text = "  *CLS ";
  // Trailing blanks survive the leading-only trim.
  TrimLeadingBlanks(text);
  EXPECT_EQ("*CLS ", text);
}

TEST(SplitHeaderAndValue, AtTheFirstBlank) {
  EXPECT_EQ((std::pair<std::string, std::string>{"APPL:SIN", "1000, 2, 0"}), SplitHeaderAndValue("APPL:SIN 1000, 2, 0"));
  EXPECT_EQ((std::pair<std::string, std::string>{"*RST", ""}), SplitHeaderAndValue("*RST"));
  // A blank with nothing after it gives an empty value.
  EXPECT_EQ((std::pair<std::string, std::string>{"A", ""}), SplitHeaderAndValue("A "));
}

TEST(CallerText, QuotedStringsCannotEndTheMessage) {
  // Inner quotes are doubled rather than escaped.
  EXPECT_EQ("\"my \"\"big\"\" wave\"", QuoteScpiString("my \"big\" wave"));
  EXPECT_EQ("\"a;b'c\"", QuoteScpiString("a;b'c"));
  EXPECT_EQ("\"\"", QuoteScpiString(""));
  // Line ends and zero bytes are refused, so a quoted string cannot end the message.
  for (const std::string& bad : {std::string("a\nb"), std::string("a\r"), std::string("a\0b", 3)})
    ExpectThrowWithText<std::invalid_argument>([&] { QuoteScpiString(bad); }, "Invalid Argument");
}

// An unquoted name must stay one token: nothing that ends the message, starts another command,
// argument, string or block, or splits the token may pass, wherever it stands in the name.
TEST(CallerText, NamesCannotAddACommandOrSplitTheirToken) {
  const std::string accepted[] = {"", "WAVE1", "wave1", "WAVE_1", "MySetup", "AB12", "d1", "EXP_RISE",
                                  "INT:MY.WAV-2+x", "Welle\xc3\xa4"};
  for (const auto& name : accepted) EXPECT_EQ(name, CheckScpiName(name));
  const char hostile[] = {'"', '\'', ';', ',', '#', ' ', '\t', '\r', '\n', '\0', '\x01', '\v', '\f', '\x1b', '\x1f', '\x7f'};
  for (const char c : hostile) {
    // Each hostile byte is tried at the start, middle and end of a name.
    for (const std::string& name : {std::string(1, c) + "A", "A" + std::string(1, c) + "B", "A" + std::string(1, c)})
      ExpectThrowWithText<std::invalid_argument>([&] { CheckScpiName(name); }, "Invalid Argument");
  }
}

}  // namespace
