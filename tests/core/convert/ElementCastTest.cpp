// The value casts every kernel rests on: fixed results where a language cast is undefined.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>

#include "core/PropertyPath.h"
#include "core/convert/ElementCast.h"
#include "tests/support/ConvertChecks.h"

namespace {

using Morvane::Lumo::Complex;
using Morvane::Lumo::Duration;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::Internal::castElement;
using Morvane::Test::sameElement;
using Morvane::Test::show;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 2^63 and 2^64 written out as doubles, plus 2^63 as an integer, used as the edges of the int64
// and uint64 ranges.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;
constexpr uint64_t kBit63 = uint64_t{1} << 63;

// Runs castElement and compares the result with sameElement, printing the pair, the input and both
// values on a mismatch.
template <class S, class D>
void CheckCast(S value, D expected) {
  const D result = castElement<S, D>(value);
  EXPECT_TRUE(sameElement(result, expected))
      << Morvane::Test::pairName<S, D>() << " of " << show(value) << " gave " << show(result)
      << ", expected " << show(expected);
}

// The floating value is truncated to int32 and then wrapped to the narrow type: 300.7 gives 300,
// whose low 8 bits are 44, and 70000.5 gives 70000 - 65536 = 4464. Any value int32 cannot hold,
// NaN and infinities included, becomes INT32_MIN, whose low 8 or 16 bits are 0, so 1e10 and 3e9
// both give 0.
TEST(ElementCast, FloatingToNarrowIntegersGoThroughInt32) {
  CheckCast<double, int8_t>(300.7, 44);
  CheckCast<double, int8_t>(-1.9, -1);
  CheckCast<double, int8_t>(1e10, 0);
  CheckCast<float, int8_t>(NAN, 0);
  // -1.0 becomes int32 -1 first, which wraps to 255; the same route gives 65535 for uint16.
  CheckCast<double, uint8_t>(-1.0, 255);
  CheckCast<double, int16_t>(70000.5, 4464);
  CheckCast<double, int16_t>(3e9, 0);
  CheckCast<double, uint16_t>(-1.0, 65535);
  CheckCast<double, uint16_t>(65536.0, 0);
  CheckCast<double, int32_t>(3e9, INT32_MIN);
  CheckCast<double, int32_t>(-2.5, -2);
  CheckCast<double, int32_t>(kNaN, INT32_MIN);
  CheckCast<double, int32_t>(-kInf, INT32_MIN);
  CheckCast<double, int32_t>(2147483647.9, INT32_MAX);
  CheckCast<double, int32_t>(-2147483648.9, INT32_MIN);
  CheckCast<float, int32_t>(3e9f, INT32_MIN);
  CheckCast<float, int32_t>(-0.0f, 0);
}

TEST(ElementCast, FloatingToWideIntegersGoThroughInt64) {
  // Here the intermediate type is int64: -1.0 wraps to 4294967295, while NaN and 1e19, both
  // outside int64, become INT64_MIN, whose low 32 bits are 0.
  CheckCast<double, uint32_t>(-1.0, 4294967295u);
  CheckCast<double, uint32_t>(4294967296.0, 0u);
  CheckCast<double, uint32_t>(5e9, 705032704u);  // 5e9 - 2^32
  CheckCast<double, uint32_t>(kNaN, 0u);
  CheckCast<float, uint32_t>(1e19f, 0u);
  // 2^63 is one past INT64_MAX, so it falls to INT64_MIN, as NaN and -1e300 do.
  CheckCast<double, int64_t>(kTwo63, INT64_MIN);
  CheckCast<double, int64_t>(-kTwo63, INT64_MIN);
  CheckCast<double, int64_t>(kNaN, INT64_MIN);
  CheckCast<double, int64_t>(-1e300, INT64_MIN);
  CheckCast<double, int64_t>(9.2e18, int64_t{9200000000000000000});
}

TEST(ElementCast, FloatingToUint64TakesThreeSteps) {
  // Negative values wrap through int64, so -1 gives UINT64_MAX; values from 2^63 up that fit
  // uint64, such as the float 1e19 with exact value 9999999980506447872, come out exactly, while
  // NaN, the infinities, 2^64 and -2^64 all give 2^63.
  CheckCast<float, uint64_t>(-1.0f, UINT64_MAX);
  CheckCast<float, uint64_t>(NAN, kBit63);
  CheckCast<float, uint64_t>(static_cast<float>(kTwo64), kBit63);
  CheckCast<float, uint64_t>(static_cast<float>(kTwo63), kBit63);
  CheckCast<float, uint64_t>(INFINITY, kBit63);
  CheckCast<float, uint64_t>(-INFINITY, kBit63);
  CheckCast<float, uint64_t>(1e19f, uint64_t{9999999980506447872u});
  CheckCast<double, uint64_t>(9.3e18, uint64_t{9300000000000000000u});
  CheckCast<double, uint64_t>(18446744073709549568.0, uint64_t{18446744073709549568u});
  CheckCast<double, uint64_t>(-kTwo63 * 2, kBit63);
}

TEST(ElementCast, IntegersWrapAndRoundToNearest) {
  // An integer to integer cast keeps the low bits: UINT64_MAX becomes -1 in int8, and 300 becomes
  // 44.
  CheckCast<uint64_t, int8_t>(UINT64_MAX, -1);
  CheckCast<int8_t, uint16_t>(-1, 65535);
  CheckCast<int16_t, int8_t>(300, 44);
  CheckCast<uint32_t, int32_t>(4294967295u, -1);
  // An integer to floating cast rounds to nearest: UINT64_MAX rounds up to 2^64, INT32_MAX to
  // 2^31, and 2^24 + 1 ties down to 2^24.
  CheckCast<uint64_t, float>(UINT64_MAX, static_cast<float>(kTwo64));
  // Rounded once: a halving through double would round 2^63 + 2^39 + 1 down to 2^63.
  CheckCast<uint64_t, float>(kBit63 + (uint64_t{1} << 39) + 1, 9223373136366403584.0f);
  CheckCast<int32_t, float>(INT32_MAX, 2147483648.0f);
  CheckCast<int32_t, float>(16777217, 16777216.0f);
  // 2^53 + 1 is a tie for double and rounds to the even 2^53; 256 gives true for bool because it
  // is nonzero, even though its low byte is zero.
  CheckCast<int64_t, double>((int64_t{1} << 53) + 1, 9007199254740992.0);
  CheckCast<uint64_t, double>(UINT64_MAX, kTwo64);
  CheckCast<int64_t, bool>(256, true);
  CheckCast<bool, double>(true, 1.0);
}

TEST(ElementCast, FloatingToFloatingAndBool) {
  // Narrowing to float turns out-of-range values into infinity of the same sign and keeps NaN
  // along with its sign.
  CheckCast<double, float>(1e300, INFINITY);
  CheckCast<double, float>(-1e300, -INFINITY);
  CheckCast<double, float>(0.1, 0.1f);
  EXPECT_TRUE(std::isnan(castElement<double, float>(kNaN)));
  EXPECT_TRUE(std::signbit(castElement<double, float>(-kNaN)));
  CheckCast<float, double>(0.1f, static_cast<double>(0.1f));
  // NaN counts as nonzero for bool, while -0.0 counts as zero.
  CheckCast<double, bool>(kNaN, true);
  CheckCast<double, bool>(-0.0, false);
  CheckCast<float, bool>(0.5f, true);
}

TEST(ElementCast, ComplexAndTimeTargets) {
  // A real value fills the real part and leaves the imaginary part zero, under the same rules as
  // the real casts: NaN gives true and 300.7 gives 44 for int8.
  CheckCast<double, Complex<bool>>(kNaN, Complex<bool>{true, false});
  CheckCast<int64_t, Complex<bool>>(256, Complex<bool>{true, false});
  CheckCast<double, Complex<int8_t>>(300.7, Complex<int8_t>{44, 0});
  CheckCast<int32_t, std::complex<float>>(16777217, std::complex<float>(16777216.0f, 0.0f));
  CheckCast<std::complex<float>, std::complex<double>>(
      std::complex<float>(0.1f, -2.5f), std::complex<double>(static_cast<double>(0.1f), -2.5));
  // Duration to TimePoint copies both fields unchanged.
  CheckCast<Duration, TimePoint>(Duration{5, 7}, TimePoint{5, 7});
}

// The single-element primitives: what each writes and answers.
TEST(ElementPrimitives, CheckedWritesThenTestsUncheckedOnlyCasts) {
  namespace I = Morvane::Lumo::Internal;
  // Calls convertElementChecked on local copies of source and target and checks both its answer
  // and what it left in the target, which it writes even when it answers false.
  const auto checked = [](auto source, auto target, bool passes, auto written) {
    EXPECT_EQ(I::convertElementChecked(&source, &target), passes) << show(source);
    EXPECT_TRUE(sameElement(target, written)) << show(source) << " wrote " << show(target);
  };
  // In the numeric rows the answer is true exactly when the written value, cast back, equals the
  // source: 65535 to -1 and back passes, 300 to 44 does not, NaN never equals itself, and -0.0f to
  // 0 passes because 0 equals -0.0.
  checked(int8_t{-1}, uint8_t{0}, true, uint8_t{255});
  checked(uint16_t{65535}, int8_t{0}, true, int8_t{-1});
  checked(uint16_t{300}, int8_t{0}, false, int8_t{44});
  checked(int16_t{-1}, uint8_t{0}, false, uint8_t{255});
  checked(int32_t{16777217}, 0.0f, false, 16777216.0f);
  checked(float{NAN}, 0.0f, false, float{NAN});
  checked(double{INFINITY}, 0.0f, true, float{INFINITY});
  checked(1e300, 0.0f, false, float{INFINITY});
  checked(-0.0f, int32_t{5}, true, int32_t{0});
  checked(2147483648.0f, int32_t{5}, false, INT32_MIN);
  checked(2.0f, false, false, true);
  checked(std::complex<double>(3.0, -0.0), 0.0, true, 3.0);
  checked(std::complex<double>(3.0, kNaN), 0.0, false, 3.0);
  // Between time types, Checked writes a Duration and then answers false, while for the zero
  // TimePoint it answers true and leaves the target {1, 1} as it was.
  checked(Duration{5, 7}, TimePoint{1, 1}, false, TimePoint{5, 7});
  checked(TimePoint{0, 0}, Duration{1, 1}, true, Duration{1, 1});

  // None of the three calls changes the string, though Checked answers true for a zero source and
  // false for 5; Unchecked answers false even for zero.
  Morvane::Lumo::ZString text("kept");
  const int8_t zero = 0, five = 5;
  EXPECT_TRUE(I::convertElementChecked(&zero, &text));
  EXPECT_FALSE(I::convertElementChecked(&five, &text));
  EXPECT_FALSE(I::convertElementUnchecked(&zero, &text));
  EXPECT_EQ(std::string_view(text), "kept");

  int8_t wrapped = 0;
  const int8_t two = 2;
  bool truth = false;
  // Unchecked answers true wherever it can cast, with the same wrapping and nonzero rules as
  // castElement, and answers false for a PropertyPath target.
  EXPECT_TRUE(I::convertElementUnchecked(&two, &truth));
  EXPECT_TRUE(truth);
  const uint64_t all = UINT64_MAX;
  EXPECT_TRUE(I::convertElementUnchecked(&all, &wrapped));
  EXPECT_EQ(wrapped, -1);
  TimePoint point{1, 1};
  const Duration duration{5, 7};
  EXPECT_TRUE(I::convertElementUnchecked(&duration, &point));
  EXPECT_TRUE(sameElement(point, TimePoint{5, 7}));
  Morvane::Lumo::PropertyPath path;
  EXPECT_FALSE(I::convertElementUnchecked(&duration, &path));
}

}  // namespace
