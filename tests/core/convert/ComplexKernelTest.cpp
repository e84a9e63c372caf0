// Kernels of the complex sources: through the real part into real types, part by part into
// complex types, and never into text or time.

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/ConvertChecks.h"

namespace {

using namespace Morvane::Test;
using Morvane::Lumo::Complex;
using Morvane::Lumo::Duration;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::ZString;
using CF = std::complex<float>;
using CD = std::complex<double>;

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ComplexKernels, IntoRealTypesThroughTheRealPart) {
  // 300 wraps to 44 (300 - 256) under Mode1. Mode0 refuses it, yet the expected written value is
  // still 44, so the failing slot has been written.
  CheckConvert<Complex<int16_t>, int8_t>(Kernel::Mode1, {{300, 0}}, {44});
  CheckConvertFails<Complex<int16_t>, int8_t>(Kernel::Mode0, {{300, 0}}, {44});
  // Mode0 accepts 65535 written as -1 but refuses 255, which is also written as -1.
  CheckConvert<Complex<uint16_t>, int8_t>(Kernel::Mode0, {{65535, 0}}, {-1});
  CheckConvertFails<Complex<uint16_t>, int8_t>(Kernel::Mode0, {{255, 0}}, {-1});
  // 2147483647 and 16777217 are written rounded, as 2147483648.0f and 16777216.0f, and Mode0
  // refuses both.
  CheckConvertFails<Complex<int32_t>, float>(Kernel::Mode0, {{2147483647, 0}}, {2147483648.0f});
  CheckConvertFails<Complex<int32_t>, float>(Kernel::Mode0, {{16777217, 0}}, {16777216.0f});
  // UINT64_MAX is written as 2^64 in double. Mode1 accepts the rounded value, while Mode0 refuses
  // it.
  CheckConvert<Complex<uint64_t>, double>(Kernel::Mode1, {{UINT64_MAX, 0}}, {18446744073709551616.0});
  CheckConvertFails<Complex<uint64_t>, double>(Kernel::Mode0, {{UINT64_MAX, 0}}, {18446744073709551616.0});
  // Into bool, Mode0 refuses 2 and accepts 1, although both write true.
  CheckConvertFails<Complex<int8_t>, bool>(Kernel::Mode0, {{2, 0}}, {true});
  CheckConvert<Complex<int8_t>, bool>(Kernel::Mode0, {{1, 0}}, {true});
  CheckConvert<Complex<int8_t>, uint8_t>(Kernel::Mode0, {{-1, 0}}, {255});
  // Mode2 ignores the imaginary 7 and wraps -1 to 255.
  CheckConvert<Complex<int16_t>, uint8_t>(Kernel::Mode2, {{-1, 7}}, {255});
}

TEST(ComplexKernels, TheImaginaryPartCountsOnlyUnderChecked) {
  // Mode1 drops the imaginary part, while Mode0 refuses any nonzero imaginary part.
  CheckConvert<Complex<int16_t>, int16_t>(Kernel::Mode1, {{5, 1}}, {5});
  CheckConvertFails<Complex<int16_t>, int16_t>(Kernel::Mode0, {{5, 1}}, {5});
  CheckConvertFails<Complex<int8_t>, double>(Kernel::Mode0, {{1, 1}}, {1.0});
  CheckConvert<Complex<bool>, int32_t>(Kernel::Mode0, {{true, false}}, {1});
  CheckConvertFails<Complex<bool>, int32_t>(Kernel::Mode0, {{false, true}}, {0});
  CheckConvertFails<Complex<bool>, bool>(Kernel::Mode0, {{true, true}}, {true});
  // A -0.0 imaginary part counts as zero, and a -0.0 real part converts to 0.
  CheckConvert<CF, int32_t>(Kernel::Mode0, {{-0.0f, 0.0f}, {1.0f, -0.0f}}, {0, 1});
  // A NaN imaginary part is not zero, so Mode0 refuses it.
  CheckConvertFails<CF, int32_t>(Kernel::Mode0, {{1.0f, kNaNf}}, {1});
  CheckConvert<CD, double>(Kernel::Mode0, {{3.0, -0.0}}, {3.0});
  // Mode1 takes the real part alone, so {0.0, 5.0} is false.
  CheckConvert<CD, bool>(Kernel::Mode1, {{0.0, 5.0}}, {false});
}

TEST(ComplexKernels, FloatingPartsFollowThePlainConversion) {
  // Reals are truncated toward zero, so 2.5 gives 2 and -2.5 gives -2. Mode0 refuses the inexact
  // value.
  CheckConvert<CF, int8_t>(Kernel::Mode1, {{2.5f, 0.0f}, {-2.5f, 0.0f}}, {2, -2});
  CheckConvertFails<CF, int8_t>(Kernel::Mode0, {{2.5f, 0.0f}}, {2});
  // Under Mode1, NaN gives INT32_MIN into int32 but 0 into int16.
  CheckConvert<CF, int32_t>(Kernel::Mode1, {{kNaNf, 0.0f}}, {INT32_MIN});
  CheckConvert<CF, int16_t>(Kernel::Mode1, {{kNaNf, 0.0f}}, {0});
  // Under Mode1, -1.0 gives 4294967295 into uint32, and 1e19 gives 0.
  CheckConvert<CF, uint32_t>(Kernel::Mode1, {{-1.0f, 0.0f}, {1e19f, 0.0f}}, {4294967295u, 0u});
  // Into uint64, 1e19f holds exactly 9999999980506447872 and keeps it, while infinity and NaN both
  // give 2^63.
  CheckConvert<CF, uint64_t>(Kernel::Mode1, {{-1.0f, 0.0f}, {1e19f, 0.0f}, {kInff, 0.0f}, {kNaNf, 0.0f}},
                             {UINT64_MAX, uint64_t{9999999980506447872u}, uint64_t{1} << 63, uint64_t{1} << 63});
  // 2^63 fits uint64 but not int64, so only the uint64 conversion passes Mode0.
  CheckConvertFails<CF, int64_t>(Kernel::Mode0, {{9223372036854775808.0f, 0.0f}}, {INT64_MIN});
  CheckConvert<CF, uint64_t>(Kernel::Mode0, {{9223372036854775808.0f, 0.0f}}, {uint64_t{1} << 63});
  // Under Mode1, NaN is true into bool, while Mode0 refuses it. Under Mode0, -0.0 is false and 0.5
  // is refused.
  CheckConvert<CF, bool>(Kernel::Mode1, {{kNaNf, 0.0f}}, {true});
  CheckConvertFails<CF, bool>(Kernel::Mode0, {{kNaNf, 0.0f}}, {true});
  CheckConvert<CF, bool>(Kernel::Mode0, {{-0.0f, 0.0f}}, {false});
  CheckConvertFails<CF, bool>(Kernel::Mode0, {{0.5f, 0.0f}}, {true});
}

TEST(ComplexKernels, PartWiseIntoComplexTypes) {
  // Each part wraps on its own: 70000 - 65536 = 4464 and -70000 + 65536 = -4464.
  CheckConvert<Complex<int32_t>, Complex<int16_t>>(Kernel::Mode1, {{70000, -70000}}, {{4464, -4464}});
  // The second element fails on its real part. The two written values show that the run stops
  // there and never writes the third element.
  CheckConvertFails<Complex<int32_t>, Complex<int16_t>>(Kernel::Mode0, {{7, -32768}, {70000, 1}, {3, 3}},
                                                        {{7, -32768}, {4464, 1}});
  CheckConvertFails<Complex<int16_t>, Complex<bool>>(Kernel::Mode0, {{1, 2}}, {{true, true}});
  // -1 wraps to UINT64_MAX, and Mode0 accepts it.
  CheckConvert<Complex<int64_t>, Complex<uint64_t>>(Kernel::Mode0, {{-1, 5}}, {{UINT64_MAX, 5}});
  CheckConvert<Complex<bool>, Complex<int8_t>>(Kernel::Mode2, {{true, true}}, {{1, 1}});
  // Under Mode0, a real part of 16777217 passes as 16777216.0f, while under Fixed0 the same value
  // in the imaginary part fails. Into complex double, the value stays exact and passes.
  CheckConvert<Complex<int32_t>, CF>(Kernel::Mode0, {{16777217, 0}}, {{16777216.0f, 0.0f}});
  CheckConvertFails<Complex<int32_t>, CF>(Kernel::Fixed0, {{1, 16777217}}, {{1.0f, 16777216.0f}});
  CheckConvert<Complex<int32_t>, CD>(Kernel::Fixed0, {{1, 16777217}}, {{1.0, 16777217.0}});
  // 4294967295 is written as 4294967296.0f, and Fixed0 refuses it.
  CheckConvertFails<Complex<uint32_t>, CF>(Kernel::Fixed0, {{0, 4294967295u}}, {{0.0f, 4294967296.0f}});
  // Mode1 truncates, then wraps: -1.5 gives -1, 200.7 gives 200, and 200 - 256 = -56.
  CheckConvert<CD, Complex<int8_t>>(Kernel::Mode1, {{-1.5, 200.7}}, {{-1, -56}});
  CheckConvert<CD, Complex<int8_t>>(Kernel::Mode0, {{-1.0, 127.0}}, {{-1, 127}});
  // Into Complex<bool>, Mode0 refuses 0.5 but passes 1.0 and -0.0, while Mode1 turns 5.0 into
  // true.
  CheckConvertFails<CD, Complex<bool>>(Kernel::Mode0, {{0.5, 1.0}}, {{true, true}});
  CheckConvert<CD, Complex<bool>>(Kernel::Mode0, {{1.0, -0.0}}, {{true, false}});
  CheckConvert<CD, Complex<bool>>(Kernel::Mode1, {{0.0, 5.0}}, {{false, true}});
}

TEST(ComplexKernels, FloatingComplexKeepsOrTestsNaN) {
  // A NaN real part is kept in a float-to-float complex copy under Mode0, but a NaN imaginary part
  // fails under Fixed0.
  CheckConvert<CF, CF>(Kernel::Mode0, {{kNaNf, 1.0f}}, {{kNaNf, 1.0f}});
  CheckConvertFails<CF, CF>(Kernel::Fixed0, {{1.0f, kNaNf}}, {{1.0f, kNaNf}});
  CheckConvert<CF, CD>(Kernel::Mode0, {{kNaNf, 0.0f}}, {{static_cast<double>(kNaNf), 0.0}});
  // NaN into a real type is refused under Mode0, while infinity passes.
  CheckConvertFails<CF, double>(Kernel::Mode0, {{kNaNf, 0.0f}}, {static_cast<double>(kNaNf)});
  CheckConvertFails<CF, float>(Kernel::Mode0, {{kNaNf, 0.0f}}, {kNaNf});
  CheckConvert<CF, float>(Kernel::Mode0, {{kInff, 0.0f}}, {kInff});
  // 0.1 is refused when written as 0.1f. Infinity narrows to infinity and passes, while 1e300
  // becomes infinity and passes only under Mode1.
  CheckConvertFails<CD, CF>(Kernel::Mode0, {{0.1, 0.0}}, {{0.1f, 0.0f}});
  CheckConvert<CD, CF>(Kernel::Mode0, {{kInf, 1.0}}, {{kInff, 1.0f}});
  CheckConvertFails<CD, CF>(Kernel::Mode0, {{1e300, 0.0}}, {{kInff, 0.0f}});
  CheckConvert<CD, CF>(Kernel::Mode1, {{1e300, -1e300}}, {{kInff, -kInff}});
}

// A Complex<bool> from its two bytes (storage may hold any byte; all but 0 are true).
Complex<bool> complexBoolFromBytes(unsigned char real, unsigned char imaginary) {
  // memcpy sets raw bytes, which assigning a bool cannot, so a byte of 2 can be tested.
  const unsigned char bytes[2] = {real, imaginary};
  Complex<bool> value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// 600 elements of `good` with `bad` at `at`: the run fails there, with the slots before it and
// the failing one written, under both Checked kernels. The places lie in the first and later
// blocks of 16 and runs of 32 to 256 complex values (64 to 512 parts), and in the tails.
template <class S, class D>
void CheckFirstFailure(S good, D goodWritten, S bad, D badWritten) {
  constexpr std::size_t count = 600;
  for (std::size_t at : {0, 5, 15, 16, 31, 37, 69, 259, 513, 599}) {
    std::vector<S> source(count, good);
    source[at] = bad;
    // The expected output is `at` good values followed by the bad one, so every slot up to and
    // including the first failure must be written, and nothing after it is checked.
    std::vector<D> written(at, goodWritten);
    written.push_back(badWritten);
    // Mode0 and Fixed0 are the two Checked kernels.
    for (Kernel kernel : {Kernel::Mode0, Kernel::Fixed0}) CheckConvertFails<S, D>(kernel, source, written);
  }
  // Without the bad value, all 600 elements convert under both kernels.
  for (Kernel kernel : {Kernel::Mode0, Kernel::Fixed0}) {
    CheckConvert<S, D>(kernel, std::vector<S>(count, good), std::vector<D>(count, goodWritten));
  }
}

TEST(ComplexKernels, BlocksStopAtTheFirstFailingElement) {
  // Into real types: the imaginary part must be zero (-0.0 is, NaN is not), the real part
  // must come back.
  CheckFirstFailure<Complex<int16_t>, int8_t>({-3, 0}, -3, {5, 1}, 5);
  CheckFirstFailure<Complex<int16_t>, int8_t>({-3, 0}, -3, {300, 0}, 44);
  CheckFirstFailure<Complex<uint8_t>, uint8_t>({200, 0}, 200, {7, 128}, 7);
  CheckFirstFailure<CF, int32_t>({2.0f, -0.0f}, 2, {1.0f, kNaNf}, 1);
  CheckFirstFailure<CF, int32_t>({2.0f, 0.0f}, 2, {2.5f, 0.0f}, 2);
  CheckFirstFailure<CD, float>({0.5, -0.0}, 0.5f, {0.1, 0.0}, 0.1f);
  // INT64_MIN in the imaginary part is nonzero, so the element fails even though its real part, 1,
  // fits.
  CheckFirstFailure<Complex<int64_t>, int16_t>({-1, 0}, -1, {1, INT64_MIN}, 1);
  CheckFirstFailure<Complex<int32_t>, float>({16777216, 0}, 16777216.0f, {16777217, 0}, 16777216.0f);
  CheckFirstFailure<Complex<uint32_t>, float>({4294967040u, 0}, 4294967040.0f, {4294967295u, 0}, 4294967296.0f);
  // -2^63 is written unchanged, while -16777217 is written as -16777216 and fails.
  CheckFirstFailure<Complex<int64_t>, float>({INT64_MIN, 0}, -9223372036854775808.0f, {-16777217, 0}, -16777216.0f);
  // -(2^53) - 2 is written unchanged in double, while -(2^53) - 1 is written as -2^53 and fails.
  CheckFirstFailure<Complex<int64_t>, double>({-(int64_t{1} << 53) - 2, 0}, -9007199254740994.0,
                                              {-(int64_t{1} << 53) - 1, 0}, -9007199254740992.0);
  CheckFirstFailure<Complex<uint64_t>, double>({uint64_t{1} << 63, 0}, 9223372036854775808.0, {UINT64_MAX, 0},
                                               18446744073709551616.0);
  // 2^32 writes true yet is refused, like 2 into bool above.
  CheckFirstFailure<Complex<uint64_t>, bool>({1, 0}, true, {uint64_t{1} << 32, 0}, true);
  // A real byte of 2 reads as true and converts to 1, while an imaginary byte of 2 makes the
  // element fail and writes 0.
  CheckFirstFailure<Complex<bool>, int8_t>(complexBoolFromBytes(2, 0), 1, complexBoolFromBytes(0, 2), 0);
  CheckFirstFailure<Complex<bool>, bool>(complexBoolFromBytes(1, 0), true, complexBoolFromBytes(1, 1), true);
  CheckFirstFailure<CD, bool>({-0.0, 0.0}, false, {0.5, 0.0}, true);
  // 3e9f is written as exactly 3000000000, while -1.0 wraps to 4294967295 and fails.
  CheckFirstFailure<CF, uint32_t>({3e9f, 0.0f}, 3000000000u, {-1.0f, 0.0f}, 4294967295u);
  // Part by part into complex types, and real values into complex ones.
  CheckFirstFailure<Complex<int32_t>, Complex<int16_t>>({-7, 7}, {-7, 7}, {1, 70000}, {1, 4464});
  CheckFirstFailure<Complex<int8_t>, Complex<bool>>({1, 0}, {true, false}, {1, -1}, {true, true});
  CheckFirstFailure<CD, CF>({1.0, -0.0}, {1.0f, -0.0f}, {1.0, 1e300}, {1.0f, kInff});
  CheckFirstFailure<CF, Complex<bool>>({-0.0f, 1.0f}, {false, true}, {1.0f, kNaNf}, {true, true});
  CheckFirstFailure<CD, Complex<bool>>({1.0, -0.0}, {true, false}, {0.0, 2.0}, {false, true});
  CheckFirstFailure<CF, Complex<uint32_t>>({3e9f, 1.0f}, {3000000000u, 1}, {1.0f, 4294967296.0f}, {1, 0});
  CheckFirstFailure<CD, Complex<int8_t>>({-128.0, 127.0}, {-128, 127}, {-128.5, 0.0}, {-128, 0});
  // Real sources into complex types: int64 -1 into Complex<bool> writes {true, false} but is
  // refused, 300 wraps to 44, and -1.0 gives 65535.
  CheckFirstFailure<int64_t, Complex<bool>>(1, {true, false}, -1, {true, false});
  CheckFirstFailure<int32_t, Complex<int8_t>>(-100, {-100, 0}, 300, {44, 0});
  CheckFirstFailure<double, Complex<uint16_t>>(65535.0, {65535, 0}, -1.0, {65535, 0});
  CheckFirstFailure<float, Complex<uint32_t>>(4294967040.0f, {4294967040u, 0}, -1.0f, {4294967295u, 0});
}

TEST(ComplexKernels, NeverTextOrTime) {
  // A zero complex under Mode0 into ZString or Duration succeeds without writing, so the slot
  // keeps the value it held. The other rows fail: a nonzero part, modes 1 and 2, Fixed2, and
  // TimePoint.
  CheckConvert<Complex<int8_t>, ZString>(Kernel::Mode0, {{0, 0}}, {ZString("untouched")});
  CheckConvert<CD, Duration>(Kernel::Mode0, {{-0.0, 0.0}}, {Duration{77, 77}});
  CheckConvertFails<CD, TimePoint>(Kernel::Mode0, {{std::numeric_limits<double>::quiet_NaN(), 0.0}});
  CheckConvertFails<Complex<int8_t>, ZString>(Kernel::Mode0, {{0, 1}});
  CheckConvertFails<Complex<int8_t>, ZString>(Kernel::Mode1, {{0, 0}});
  CheckConvertFails<Complex<bool>, ZString>(Kernel::Mode2, {{false, false}});
  CheckConvertFails<CF, Duration>(Kernel::Fixed2, {{0.0f, 0.0f}});
}

}  // namespace
