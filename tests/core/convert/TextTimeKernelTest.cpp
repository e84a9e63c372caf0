// Kernels of the text, time and path sources, and of std::string.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>

#include "core/PropertyPath.h"
#include "tests/support/ConvertChecks.h"

namespace {

using namespace Morvane::Test;
using Morvane::Lumo::Duration;
using Morvane::Lumo::PropertyPath;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::ZString;
namespace I = Morvane::Lumo::Internal;

// Expected results for texts beyond the float or double range, such as "1e40" into float and
// "1e999" into double.
constexpr float kInff = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Under Mode2 the parse skips leading blanks, stops at the first character that cannot continue a
// number and truncates toward zero, so "  -7.9xyz" gives -7; "1e10" and "nan" into int32 both give
// INT32_MIN.
TEST(TextKernels, TextParsesIntoNumbersOnlyWithText) {
  CheckConvert<ZString, int32_t>(Kernel::Mode2, {ZString("42"), ZString("  -7.9xyz"), ZString("1e10"), ZString("nan")},
                                 {42, -7, INT32_MIN, INT32_MIN});
  CheckConvertFails<ZString, int32_t>(Kernel::Mode2, {ZString("")}, {0});
  CheckConvertFails<ZString, int32_t>(Kernel::Mode2, {ZString("   ")}, {0});
  // Integer texts out of range wrap modulo 2^8: 300 - 256 = 44 and -129 + 256 = 127, while the
  // exponent forms "1e10" and "1e400" give 0 here.
  CheckConvert<ZString, int8_t>(Kernel::Mode2, {ZString("300"), ZString("-129"), ZString("1e10"), ZString("1e400")},
                                {44, 127, 0, 0});
  CheckConvert<ZString, uint8_t>(Kernel::Mode2, {ZString("-1")}, {255});
  // Exponent forms wrap for uint32: 10^10 - 2 * 2^32 = 1410065408; for uint64, "1e20" exceeds the
  // range and gives 2^63.
  CheckConvert<ZString, uint32_t>(Kernel::Mode2, {ZString("-1"), ZString("1e10")}, {4294967295u, 1410065408u});
  CheckConvert<ZString, uint64_t>(Kernel::Mode2, {ZString("-1"), ZString("1e19"), ZString("1e20")},
                                  {UINT64_MAX, uint64_t{10000000000000000000u}, uint64_t{1} << 63});
  CheckConvert<ZString, int16_t>(Kernel::Mode2, {ZString("70000")}, {4464});
  CheckConvert<ZString, float>(Kernel::Mode2, {ZString("1e40")}, {kInff});
  // Fixed2 also reads a hex prefix, so "0x10" gives 16.0, and "  7x" stops at the x.
  CheckConvert<ZString, double>(Kernel::Fixed2, {ZString("1e999"), ZString("  7x"), ZString("0x10")},
                                {kInf, 7.0, 16.0});
  CheckConvertFails<ZString, int64_t>(Kernel::Mode2, {ZString("1"), ZString("x"), ZString("3")}, {1, 0});
  CheckConvertFails<ZString, int8_t>(Kernel::Fixed2, {ZString("12.5"), ZString("-3"), ZString("abc"), ZString("7")},
                                     {12, -3, 0});
  // Mode1 refuses text even when it holds a valid number, and Mode2 does not parse text into a
  // complex target.
  CheckConvertFails<ZString, int32_t>(Kernel::Mode1, {ZString("42")});
  CheckConvertFails<ZString, std::complex<double>>(Kernel::Mode2, {ZString("1.5")});
}

TEST(TextKernels, TextToBoolNeverFails) {
  // Only the exact lowercase "true" or a text that parses to a nonzero number, NaN included, gives
  // true; other cases, a trailing blank, "0.0" and the empty text give false.
  CheckConvert<ZString, bool>(
      Kernel::Mode2,
      {ZString("true"), ZString("1"), ZString("nan"), ZString("2"), ZString("True"), ZString("TRUE"),
       ZString("false"), ZString("abc"), ZString("0"), ZString("0.0"), ZString(""), ZString("true ")},
      {true, true, true, true, false, false, false, false, false, false, false, false});
}

TEST(TextKernels, OnlyTheViewIsParsed) {
  // Slices whose next byte is a digit: the parse must stop at the end of the view.
  const ZString whole("12345");
  CheckConvert<ZString, int32_t>(Kernel::Mode2, {ZString(whole, 0, 2)}, {12});
  CheckConvert<ZString, bool>(Kernel::Mode2, {ZString(ZString("truex"), 0, 4)}, {true});
  // The view is longer than 300 bytes and the byte after it is '9', so a result of 59 would show
  // the parse read past the view.
  const std::string longText = std::string(300, ' ') + "5";
  const ZString longView(ZString(longText + "9"), 0, longText.size());
  CheckConvert<ZString, int32_t>(Kernel::Mode2, {longView}, {5});
}

TEST(TextKernels, CheckedAdmitsOnlyTheEmptyText) {
  CheckConvert<ZString, double>(Kernel::Mode0, {ZString("")}, {77.0});
  CheckConvertFails<ZString, double>(Kernel::Mode0, {ZString("0")});
  CheckConvertFails<ZString, double>(Kernel::Mode0, {ZString(" ")});
  // The second text is one NUL byte, which has length 1 and so is not the empty text.
  CheckConvertFails<ZString, int32_t>(Kernel::Fixed0, {ZString(""), ZString(std::string(1, '\0'))});
}

TEST(TextKernels, TextCopiesShareTheBlock) {
  const ZString a(std::string("alpha")), b(std::string("beta"));
  // ZString to ZString under each kernel, even Mode1 which refuses text to int32, keeps the same
  // buffer: the target c_str pointers equal the source ones.
  for (Kernel kernel : {Kernel::Mode0, Kernel::Mode1, Kernel::Mode2, Kernel::Fixed0, Kernel::Fixed1, Kernel::Fixed2}) {
    ZString source[] = {a, b};
    ZString target[2];
    ASSERT_TRUE(runKernel(kernel, source, target, 2)) << kernelName(kernel);
    EXPECT_EQ(target[0].c_str(), a.c_str()) << kernelName(kernel);
    EXPECT_EQ(target[1].c_str(), b.c_str()) << kernelName(kernel);
  }
  const ZString* noText = nullptr;
  // With zero elements the result still depends on the pair: ZString to ZString passes even with
  // the out-of-range mode 9, while ZString to int32 under UncheckedWithText returns false.
  EXPECT_TRUE(I::convertElements(noText, static_cast<ZString*>(nullptr), 0, static_cast<ConversionMode>(9)));
  EXPECT_FALSE(I::convertElements(noText, static_cast<int32_t*>(nullptr), 0, ConversionMode::UncheckedWithText));
}

TEST(TimeKernels, DurationsAndTimePointsCopyOrPassAsZero) {
  // Duration to double passes under Mode0 only when both fields are zero, and Mode1 refuses even
  // the zero duration.
  CheckConvert<Duration, double>(Kernel::Mode0, {Duration{0, 0}}, {77.0});
  CheckConvertFails<Duration, double>(Kernel::Mode0, {Duration{0, 1}});
  CheckConvertFails<Duration, double>(Kernel::Mode0, {Duration{1, 0}});
  CheckConvertFails<Duration, double>(Kernel::Mode1, {Duration{0, 0}});
  // Between Duration and TimePoint the two fields are copied as they stand under Mode1 and Mode2;
  // Mode0 fails on the array holding {5, 7}.
  CheckConvert<Duration, TimePoint>(Kernel::Mode1, {Duration{5, 7}}, {TimePoint{5, 7}});
  CheckConvert<Duration, TimePoint>(Kernel::Mode2, {Duration{5, 7}}, {TimePoint{5, 7}});
  CheckConvertFails<Duration, TimePoint>(Kernel::Mode0, {Duration{0, 0}, Duration{5, 7}, Duration{0, 0}},
                                         {TimePoint{0, 0}, TimePoint{5, 7}});
  CheckConvertFails<TimePoint, Duration>(Kernel::Mode1, {TimePoint{0, 0}});
  CheckConvert<TimePoint, Duration>(Kernel::Mode0, {TimePoint{0, 0}}, {Duration{77, 77}});
  CheckConvertFails<TimePoint, Duration>(Kernel::Fixed0, {TimePoint{0, 1}});
  CheckConvert<TimePoint, TimePoint>(Kernel::Mode0, {TimePoint{-5, 9}}, {TimePoint{-5, 9}});
  CheckConvertFails<Duration, ZString>(Kernel::Mode2, {Duration{0, 0}});
}

TEST(PathKernels, PathsPassOnlyEmptyAndOnlyChecked) {
  const PropertyPath empty;
  const PropertyPath oneStep({PropertyPath::Element(uint64_t{3})});
  // An empty path passes under Mode0, a path with one element fails, and the other modes tested
  // refuse paths.
  CheckConvert<PropertyPath, int32_t>(Kernel::Mode0, {empty, empty}, {77, 77});
  CheckConvertFails<PropertyPath, int32_t>(Kernel::Mode0, {empty, oneStep}, {});
  CheckConvertFails<PropertyPath, ZString>(Kernel::Mode2, {empty});
  CheckConvertFails<PropertyPath, Duration>(Kernel::Mode1, {empty});
  int32_t slot = 5;
  EXPECT_TRUE(I::convertElementChecked(&empty, &slot));
  EXPECT_FALSE(I::convertElementChecked(&oneStep, &slot));
  // The unchecked single-element call refuses even the empty path and leaves slot at 5.
  EXPECT_FALSE(I::convertElementUnchecked(&empty, &slot));
  EXPECT_EQ(slot, 5);
  // With a count of 0 the mode-dispatching call still returns false for a path source, while the
  // checked array call returns true.
  EXPECT_FALSE(I::convertElements(&empty, &slot, 0, ConversionMode::Checked));
  EXPECT_TRUE(I::convertElementsChecked(&empty, &slot, 0));
}

TEST(StdStringKernels, OnlyTextIsCopiedAndOnlyEmptyPassesChecked) {
  const std::string withNul("a\0b", 3);
  // Mode1 copies a std::string into a ZString byte for byte, so the embedded NUL in "a\0b" is
  // kept.
  CheckConvert<std::string, ZString>(Kernel::Mode1, {"ab", "c", withNul}, {ZString("ab"), ZString("c"), ZString(withNul)});
  CheckConvertFails<std::string, ZString>(Kernel::Mode0, {"ab", "c"}, {ZString("ab")});
  CheckConvertFails<std::string, ZString>(Kernel::Mode0, {"", "x", ""}, {ZString(""), ZString("x")});
  // Into int32 only empty strings pass, and only under Mode0; unlike ZString, a std::string "true"
  // is not parsed under Mode2.
  CheckConvert<std::string, int32_t>(Kernel::Mode0, {"", ""}, {77, 77});
  CheckConvertFails<std::string, int32_t>(Kernel::Mode0, {"", "x"});
  CheckConvertFails<std::string, int32_t>(Kernel::Mode1, {"", ""});
  CheckConvertFails<std::string, bool>(Kernel::Mode2, {"true"});
  const std::string* noText = nullptr;
  // For zero elements, Checked to double returns false while the unchecked array call to double
  // returns true.
  EXPECT_FALSE(I::convertElements(noText, static_cast<double*>(nullptr), 0, ConversionMode::Checked));
  EXPECT_TRUE(I::convertElements(noText, static_cast<ZString*>(nullptr), 0, static_cast<ConversionMode>(9)));
  EXPECT_TRUE(I::convertElementsUnchecked(noText, static_cast<double*>(nullptr), 0));
}

}  // namespace
