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
  EXPECT_EQ("\tA B\t", text);
  text = "   ";
  TrimBlanks(text);
  EXPECT_EQ("", text);
  text = "  *CLS ";
  TrimLeadingBlanks(text);
  EXPECT_EQ("*CLS ", text);
}

TEST(SplitHeaderAndValue, AtTheFirstBlank) {
  EXPECT_EQ((std::pair<std::string, std::string>{"APPL:SIN", "1000, 2, 0"}), SplitHeaderAndValue("APPL:SIN 1000, 2, 0"));
  EXPECT_EQ((std::pair<std::string, std::string>{"*RST", ""}), SplitHeaderAndValue("*RST"));
  EXPECT_EQ((std::pair<std::string, std::string>{"A", ""}), SplitHeaderAndValue("A "));
}

TEST(CallerText, QuotedStringsCannotEndTheMessage) {
  EXPECT_EQ("\"my \"\"big\"\" wave\"", QuoteScpiString("my \"big\" wave"));
  EXPECT_EQ("\"a;b'c\"", QuoteScpiString("a;b'c"));
  EXPECT_EQ("\"\"", QuoteScpiString(""));
  for (const std::string& bad : {std::string("a\nb"), std::string("a\r"), std::string("a\0b", 3)})
    ExpectThrowWithText<std::invalid_argument>([&] { QuoteScpiString(bad); }, "Invalid Argument");
}

TEST(CallerText, NamesCannotAddACommand) {
  EXPECT_EQ("WAVE_1", CheckScpiName("WAVE_1"));
  for (const std::string& bad : {std::string("A;*RST"), std::string("A\n*RST"), std::string("A\r"), std::string("A\0", 2)})
    ExpectThrowWithText<std::invalid_argument>([&] { CheckScpiName(bad); }, "Invalid Argument");
}

}  // namespace
