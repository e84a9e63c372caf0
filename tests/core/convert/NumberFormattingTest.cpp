// Numbers as text: the texts of a default stream with the type's digits10 as precision.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include "core/ZString.h"
#include "core/convert/ConvertElements.h"

namespace {

using Morvane::Lumo::ZString;
using Morvane::Lumo::Internal::numbersToZStrings;

// Converts one value through numbersToZStrings into a fresh ZString and expects success. The text
// is copied with the view's size, so a zero byte in the result is kept rather than ending the
// string.
template <class T>
std::string textOf(T value) {
  ZString slot;
  EXPECT_TRUE(numbersToZStrings(&value, &slot, 1));
  return std::string(std::string_view(slot));
}

TEST(NumberFormatting, FloatingValuesUseTheGeneralFormat) {
  // When asFloat is set, the value is narrowed to float and formatted at float precision. For
  // example, 16777216.0 at six digits gives "1.67772e+07". Integral results, infinities and NaNs
  // end in ".0".
  const struct {
    double value;
    bool asFloat;
    const char* text;
  } cases[] = {
      {1.0, true, "1.0"},           {0.1, true, "0.1"},
      {1e6, true, "1e+06"},         {16777216.0, true, "1.67772e+07"},
      {100.0, false, "100.0"},      {-0.0, false, "-0.0"},
      {1e20, false, "1e+20"},       {1.0 / 3.0, false, "0.333333333333333"},
      {9007199254740992.0, false, "9.00719925474099e+15"},
      {1e15, false, "1e+15"},       {1e-5, false, "1e-05"},
      {0.0001, false, "0.0001"},    {123456789012345.0, false, "123456789012345.0"},
      {-2.5, false, "-2.5"},        {5e-324, false, "4.94065645841247e-324"},
      {INFINITY, false, "inf.0"},   {-INFINITY, true, "-inf.0"},
      {NAN, false, "nan.0"},        {-NAN, true, "-nan.0"},
  };
  for (const auto& c : cases) {
    const std::string text = c.asFloat ? textOf(static_cast<float>(c.value)) : textOf(c.value);
    EXPECT_EQ(text, c.text) << (c.asFloat ? "float " : "double ") << c.value;
  }
}

// One-byte integers become a single character holding their byte rather than digits. For example,
// 65 gives "A" and -128 gives the byte 0x80. Wider integers print every digit, including the
// extremes.
TEST(NumberFormatting, IntegersPrintAllDigitsAndBytesAsCharacters) {
  EXPECT_EQ(textOf<uint8_t>(65), "A");
  EXPECT_EQ(textOf<int8_t>(-128), std::string(1, '\x80'));
  EXPECT_EQ(textOf<int8_t>(0), std::string(1, '\0'));
  EXPECT_EQ(textOf<int16_t>(-32768), "-32768");
  EXPECT_EQ(textOf<uint16_t>(65535), "65535");
  EXPECT_EQ(textOf<int16_t>(-5), "-5");
  EXPECT_EQ(textOf<uint64_t>(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(textOf<int64_t>(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(textOf<uint32_t>(4294967295u), "4294967295");
}

// The fast path writes the bytes that a default stream writes in the classic locale.
TEST(NumberFormatting, MatchesTheStandardStream) {
  // These values sit near rounding and exponent edges. For example, at precision 6, 999999.5
  // rounds to "1e+06".
  const double values[] = {0.0, 1.5, -1e-7, 123.456, 1e300, 6.02214076e23, 2.2250738585072014e-308,
                           0.1 + 0.2, 999999.5, 1e16, 4503599627370497.0};
  for (double value : values) {
    for (int precision : {6, 15}) {
      std::ostringstream stream;
      stream.imbue(std::locale::classic());
      stream.precision(precision);
      // At precision 6 the value is narrowed to float and widened back, so the stream formats the
      // same float the conversion receives.
      stream << (precision == 6 ? static_cast<double>(static_cast<float>(value)) : value);
      std::string expected = stream.str();
      // The stream writes "0" for 0.0 and "1e+16" for 1e16. Only texts with neither a point nor an
      // exponent get ".0", matching the conversion's form.
      if (expected.find_first_of(".e") == std::string::npos) expected += ".0";
      const std::string text = precision == 6 ? textOf(static_cast<float>(value)) : textOf(value);
      EXPECT_EQ(text, expected) << value << " at precision " << precision;
    }
  }
}

TEST(NumberFormatting, ReplacesEverySlotAndTouchesNothingForZero) {
  const double values[] = {1.0, 2.5};
  ZString slots[] = {ZString("old"), ZString("older")};
  // A count of zero still reports success and leaves the old texts in place.
  EXPECT_TRUE(numbersToZStrings(values, slots, 0));
  EXPECT_EQ(std::string_view(slots[0]), "old");
  // Existing texts are replaced, whatever their length.
  EXPECT_TRUE(numbersToZStrings(values, slots, 2));
  EXPECT_EQ(std::string_view(slots[0]), "1.0");
  EXPECT_EQ(std::string_view(slots[1]), "2.5");
}

}  // namespace
