/*
 * Checks SplitString in each of its modes and the Trim and TrimLeft helpers. The tests cover empty
 * fields at the ends and in the middle, delimiter sets of more than one character, an empty
 * delimiter set, and text made only of blanks.
 */
#include <gtest/gtest.h>

#include "logging/TextSplit.h"

using namespace Morvane::Quenly;
using Fields = std::vector<std::string>;

namespace {

// The vector starts with "stale" to show that SplitString replaces the contents rather than
// appending.
Fields Split(const std::string& text, const std::string& delimiters, SplitMode mode) {
  Fields fields{"stale"};
  SplitString(fields, text, delimiters, mode);
  return fields;
}

TEST(TextSplit, SplitsByMode) {
  struct Case {
    const char* text;
    Fields keepEmpty;
    Fields skipEmpty;
  };
  // KeepEmpty keeps every empty field, so "" gives one field and ";" gives two. SkipEmpty drops
  // them all.
  const Case cases[] = {
      {"a;b;c", {"a", "b", "c"}, {"a", "b", "c"}},
      {"a;;b", {"a", "", "b"}, {"a", "b"}},
      {";a", {"", "a"}, {"a"}},
      {"a;", {"a", ""}, {"a"}},
      {"", {""}, {}},
      {";", {"", ""}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Split(c.text, ";", KeepEmpty), c.keepEmpty) << c.text;
    EXPECT_EQ(Split(c.text, ";", SkipEmpty), c.skipEmpty) << c.text;
  }
  // KeepOuterEmpty keeps an empty first and last field but drops the empty one in the middle.
  EXPECT_EQ(Split(";a;;b;", ";", KeepOuterEmpty), (Fields{"", "a", "b", ""}));
  // Each character of the set is a delimiter, so the comma and the blank after it enclose an empty
  // field.
  EXPECT_EQ(Split("x, y", ", ", KeepEmpty), (Fields{"x", "", "y"}));
  EXPECT_EQ(Split("a;b", "", KeepEmpty), (Fields{"a;b"}));
}

// Blanks, tabs, CR and LF are trimmed, but text made only of blanks is left as it was.
TEST(TextSplit, TrimsButNeverEmpties) {
  const std::pair<std::string, std::string> both[] = {
      {"  key\t", "key"}, {" \t \t", " \t \t"}, {"", ""}, {"a b", "a b"}, {"\r\nx\r\n", "x"}};
  for (auto [text, expected] : both) {
    Trim(text, kBlankCharacters);
    EXPECT_EQ(text, expected);
  }
  std::string left = "  a = b ";
  TrimLeft(left, kBlankCharacters);
  EXPECT_EQ(left, "a = b ");
  std::string blanks = "   ";
  TrimLeft(blanks, kBlankCharacters);
  EXPECT_EQ(blanks, "   ");
}

}  // namespace
