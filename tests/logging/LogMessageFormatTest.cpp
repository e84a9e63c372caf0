/*
 * Tests FormatLogMessage, which writes a message with at most one argument. Both are passed as
 * LogValueRef, a type_info paired with a pointer to the value. A text message has "%1%" and "%1$x"
 * converted by ConvertPlaceholders into "{0}" and "{0:x}", which is then filled according to the
 * argument's type. Errors thrown by the formatter reach the caller. WriteLogValue writes one value
 * in stream form.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "logging/LogMessageFormat.h"

using namespace Morvane::Quenly;

namespace {

template <class T>
LogValueRef Ref(const T& value) {
  // Holds the address of `value`, so the referenced object must outlive every use of the result.
  return {&typeid(T), &value};
}
// The pointer is the text itself, not the address of a char pointer.
LogValueRef CText(const char* text) { return {&typeid(const char*), text}; }
// A null pointer typed as nullptr_t means "no argument".
const LogValueRef kNoArgument{&typeid(std::nullptr_t), nullptr};

std::string Format(const std::string& message, const LogValueRef& argument) {
  std::ostringstream out;
  FormatLogMessage(out, Ref(message), argument);
  return out.str();
}

TEST(LogMessageFormat, FillsTheArgumentByItsType) {
  const int answer = 42, seven = 7, ten = 10;
  const bool yes = true;
  const unsigned char letter = 65;
  const unsigned int mask = 255;
  const std::string abc = "abc";
  const long long big = -9000000000LL;
  const short small = -3;
  const struct {
    std::string message;
    LogValueRef argument;
    const char* expected;
  } cases[] = {
      {"Value %1%", Ref(answer), "Value 42"},
      {"Value %1%", Ref(yes), "Value true"},
      {"Value %1%", Ref(letter), "Value 65"},
      {"Value %1%", Ref(big), "Value -9000000000"},
      {"Value %1%", Ref(small), "Value -3"},
      {"Mask %1$x", Ref(mask), "Mask ff"},
      {"Returned: %1%", Ref(abc), "Returned: abc"},
      {"%2% and %1%", Ref(seven), "%2% and 7"},
      {"Close()", Ref(seven), "Close()"},
      {"Set {x}", kNoArgument, "Set {x}"},
      {"Set %1%", kNoArgument, "Set {0}"},
      {"a%1$xb", Ref(ten), "aab"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.message, c.argument), c.expected) << c.message;
}

TEST(LogMessageFormat, FormatterErrorsReachTheCaller) {
  const int one = 1;
  const std::string text = "t";
  // Braces that are not a valid replacement field, or a hex spec applied to a string, throw
  // fmt::format_error.
  EXPECT_THROW(Format("Set {x}", Ref(one)), fmt::format_error);
  EXPECT_THROW(Format("Hex %1$x", Ref(text)), fmt::format_error);
}

TEST(LogMessageFormat, UnknownArgumentTypeIsNamed) {
  const long double wide = 1.5L;
  // A type it does not handle leaves "{0}" unfilled and appends a note naming the type, ending in
  // '>'.
  const std::string written = Format("v %1%", Ref(wide));
  EXPECT_EQ(written.rfind("v {0}<unhandled arg (", 0), 0u) << written;
  EXPECT_EQ(written.back(), '>');
}

TEST(LogMessageFormat, PlaceholderConversionLimits) {
  const std::string longMessage = std::string(1500, 'a') + "%1%";
  // A std::string of 1503 characters, which is 1024 or more, comes back unchanged. The
  // 1023-character string under it is converted.
  EXPECT_EQ(ConvertPlaceholders(longMessage), longMessage);  // 1024 or more: unchanged
  const std::string under = std::string(1020, 'a') + "%1%";
  EXPECT_EQ(ConvertPlaceholders(under), std::string(1020, 'a') + "{0}");

  // The C-string form cuts the input at 1024 characters first, which drops the trailing "%1%".
  EXPECT_EQ(ConvertPlaceholders(longMessage.c_str()), std::string(1024, 'a'));
  // "%1$x" grows the text by one character each time; the C-string form stops once 1024 are reached.
  std::string hexes;
  // 300 copies of the 4-character "%1$x" make 1200 characters. Each becomes the 5-character
  // "{0:x}", and conversion stops once the output reaches 1024. The final replacement can take it
  // past 1024 by up to 4 more characters, to at most 1028.
  for (int i = 0; i < 300; ++i) hexes += "%1$x";
  const std::string converted = ConvertPlaceholders(hexes.c_str());
  EXPECT_GE(converted.size(), 1024u);
  EXPECT_LE(converted.size(), 1028u);
  EXPECT_EQ(converted.substr(0, 10), "{0:x}{0:x}");
  EXPECT_EQ(ConvertPlaceholders(hexes), hexes);  // 1200 characters: unchanged
}

TEST(LogMessageFormat, CStringMessageIsCutAfter1024) {
  const std::string longMessage = std::string(1500, 'b');
  std::ostringstream out;
  FormatLogMessage(out, CText(longMessage.c_str()), kNoArgument);
  EXPECT_EQ(out.str(), std::string(1024, 'b'));
}

TEST(LogMessageFormat, WritesSingleValuesInStreamForm) {
  const bool yes = true;
  const unsigned char letter = 65;
  const float half = 2.5f;
  const std::string text = "t";
  const std::vector<int> vector{1};
  const std::pair<LogValueRef, const char*> cases[] = {
      {Ref(yes), "1"}, {Ref(letter), "A"}, {Ref(half), "2.5"}, {Ref(text), "t"}, {kNoArgument, ""}};
  for (const auto& [value, expected] : cases) {
    std::ostringstream out;
    WriteLogValue(out, value);
    EXPECT_EQ(out.str(), expected);
  }
  std::ostringstream out;
  WriteLogValue(out, Ref(vector));
  EXPECT_EQ(out.str().rfind("<unhandled type (", 0), 0u);
}

TEST(LogMessageFormat, NonTextMessageWritesMessageThenArgument) {
  const int message = 5, argument = 6;
  std::ostringstream out;
  // A message that is not text is written first, then the argument, with nothing between them.
  FormatLogMessage(out, Ref(message), Ref(argument));
  EXPECT_EQ(out.str(), "56");
}

}  // namespace
