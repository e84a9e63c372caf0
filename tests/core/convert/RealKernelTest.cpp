// Kernels of the real sources (integers, float, double, bool) in the three modes.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/convert/detail/TruncateBlocks.h"
#include "tests/support/ConvertChecks.h"

namespace {

using namespace Morvane::Test;
using Morvane::Lumo::Complex;
using Morvane::Lumo::Duration;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::ZString;
using Morvane::Lumo::Internal::convertElements;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint64_t kBit63 = uint64_t{1} << 63;

TEST(RealKernels, UncheckedCastsHaveFixedResults) {
  CheckConvert<double, uint32_t>(Kernel::Mode1, {-1.0, 4294967296.0, kNaN, 5e9},
                                 {4294967295u, 0u, 0u, 705032704u});
  CheckConvert<double, uint64_t>(Kernel::Mode1, {18446744073709551616.0, -1.0, kNaN},
                                 {kBit63, UINT64_MAX, kBit63});
  CheckConvert<double, int32_t>(Kernel::Mode1, {3e9, kNaN, -2.5}, {INT32_MIN, INT32_MIN, -2});
  CheckConvert<float, int8_t>(Kernel::Mode1, {300.0f, -1.0f, 1e10f, kNaNf}, {44, -1, 0, 0});
  CheckConvert<float, uint8_t>(Kernel::Mode1, {300.0f, -1.0f, 1e10f, kNaNf}, {44, 255, 0, 0});
  CheckConvert<float, bool>(Kernel::Mode1, {kNaNf, -0.0f, 0.5f}, {true, false, true});
  CheckConvert<int64_t, Complex<bool>>(Kernel::Mode1, {256}, {Complex<bool>{true, false}});
  CheckConvert<double, float>(Kernel::Mode2, {1e300}, {std::numeric_limits<float>::infinity()});
}

TEST(RealKernels, CheckedStopsAtTheFirstFailingElement) {
  CheckConvertFails<int16_t, int8_t>(Kernel::Mode0, {1, 300, 2}, {1, 44});
  CheckConvertFails<double, float>(Kernel::Mode0, {0.5, 0.1, 2.0}, {0.5f, 0.1f});
  CheckConvertFails<int32_t, uint8_t>(Kernel::Mode0, {7, -1, 3}, {7, 255});
  CheckConvertFails<double, int32_t>(Kernel::Mode0, {1.5}, {1});
  CheckConvertFails<double, int8_t>(Kernel::Mode0, {128.0}, {-128});
  CheckConvertFails<double, uint64_t>(Kernel::Mode0, {-1.0}, {UINT64_MAX});
  CheckConvertFails<float, int32_t>(Kernel::Mode0, {kNaNf}, {INT32_MIN});
  CheckConvertFails<float, uint32_t>(Kernel::Mode0, {kNaNf}, {0u});
  CheckConvertFails<float, int64_t>(Kernel::Mode0, {kNaNf}, {INT64_MIN});
  CheckConvertFails<float, uint64_t>(Kernel::Mode0, {kNaNf}, {kBit63});
  CheckConvertFails<float, bool>(Kernel::Mode0, {kNaNf}, {true});
  CheckConvertFails<double, float>(Kernel::Mode0, {1e300}, {std::numeric_limits<float>::infinity()});
  CheckConvertFails<int8_t, bool>(Kernel::Mode0, {2}, {true});
  CheckConvertFails<int8_t, Complex<bool>>(Kernel::Mode0, {2}, {Complex<bool>{true, false}});
  CheckConvertFails<double, Complex<bool>>(Kernel::Mode0, {0.5}, {Complex<bool>{true, false}});
  CheckConvertFails<uint64_t, int32_t>(Kernel::Mode0, {kBit63}, {0});
  CheckConvertFails<uint16_t, int8_t>(Kernel::Mode0, {128}, {-128});
}

TEST(RealKernels, CheckedRoundTripLetsBitsThatComeBackPass) {
  CheckConvert<uint16_t, int8_t>(Kernel::Mode0, {65535, 65408}, {-1, -128});
  CheckConvert<int8_t, uint16_t>(Kernel::Mode0, {-1}, {65535});
  CheckConvert<int8_t, uint64_t>(Kernel::Mode0, {-1}, {UINT64_MAX});
  CheckConvert<uint32_t, int32_t>(Kernel::Mode0, {4294967295u}, {-1});
  CheckConvert<uint64_t, int64_t>(Kernel::Mode0, {UINT64_MAX}, {-1});
  CheckConvert<uint64_t, int32_t>(Kernel::Mode0, {UINT64_MAX}, {-1});
  CheckConvert<double, uint64_t>(Kernel::Mode0, {9223372036854775808.0}, {kBit63});
  CheckConvert<double, int32_t>(Kernel::Mode0, {-0.0, 2147483647.0}, {0, INT32_MAX});
  CheckConvert<double, float>(Kernel::Mode0, {0.5, kInf, -kInf},
                              {0.5f, std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()});
  CheckConvert<double, bool>(Kernel::Mode0, {-0.0, 1.0}, {false, true});
}

// ---- Block paths against the element rules -----------------------------------------------
// The kernels convert and test whole blocks by their own means (the processor's truncation
// of floating values, a bit test of narrowed integers) and the rest element by element; both
// must give what the element rules give, at the edges of every range.
template <class F>
std::vector<F> edgeValues() {
  if constexpr (std::is_integral_v<F>) {
    // Wrapped into F: the signed edges of the narrower types become their unsigned mirrors.
    const int64_t edges[] = {0, 1, -1, 2, 127, 128, -128, -129, 255, 256, 32767, 32768, -32768, -32769, 65535,
                             65536, INT32_MAX, int64_t{INT32_MAX} + 1, INT32_MIN, int64_t{INT32_MIN} - 1,
                             int64_t{UINT32_MAX}, int64_t{UINT32_MAX} + 1, INT64_MIN, INT64_MAX};
    std::vector<F> values;
    for (int64_t edge : edges) values.push_back(static_cast<F>(edge));
    return values;
  } else {
    constexpr F inf = std::numeric_limits<F>::infinity();
    constexpr F nan = std::numeric_limits<F>::quiet_NaN();
    constexpr F twoTo63 = F(9223372036854775808.0);
    constexpr F twoTo64 = F(18446744073709551616.0);
    return {F(-0.0), F(0), F(2), F(0.75), F(-0.75), F(-1), F(127.5), F(128), F(-128), F(-128.5), F(-129), F(255),
            F(255.75), F(256), F(32767.5), F(-32768.5), F(-32769), F(65535), F(65535.5), F(65536), F(16777217.0),
            F(2147483647.5), std::nextafter(F(2147483648.0), F(0)), F(2147483648.0), F(3000000000.0),
            F(3000000000.5), std::nextafter(F(4294967296.0), F(0)), F(4294967296.0), F(4294967297.0),
            F(-2147483648.0), F(-2147483648.5), std::nextafter(F(-2147483648.0), -inf), F(-2147483649.0),
            F(9007199254740993.0), std::nextafter(twoTo63, F(0)), twoTo63, std::nextafter(twoTo63, inf),
            -twoTo63, std::nextafter(-twoTo63, -inf), std::nextafter(twoTo64, F(0)), twoTo64, F(1e30), inf, -inf, nan,
            -nan, std::numeric_limits<F>::denorm_min()};
  }
}

// Where each edge value goes in a run of ones.
struct Placement {
  std::vector<std::size_t> places;
  std::size_t runLength;
};

// Places across a run long enough for every block and run form: their starts, middles and
// ends, the one after a passed run, the tail.
const Placement kAcrossRuns{{0, 9, 15, 16, 20, 63, 64, 100, 127, 128, 255, 256, 511, 512, 1030, 1099}, 1100};

// Every lane of two blocks of 16 and every place of a tail after them.
const Placement kEveryLane = [] {
  Placement placement{{}, 2 * 16 + 7};
  for (std::size_t place = 0; place < placement.runLength; ++place) placement.places.push_back(place);
  return placement;
}();

template <class D>
struct EdgeOutcome {
  std::string label;
  bool passed;
  std::vector<D> slots;
};

bool isChecked(Kernel kernel) { return kernel == Kernel::Mode0 || kernel == Kernel::Fixed0; }

// Each edge value at each place, through a kernel or through its element rule
// (convertElementChecked or convertElementUnchecked).
template <class F, class D>
std::vector<EdgeOutcome<D>> edgeOutcomes(const Placement& where, Kernel kernel, bool elementByElement) {
  const bool checked = isChecked(kernel);
  const std::size_t length = where.runLength;
  std::vector<EdgeOutcome<D>> outcomes;
  for (F value : edgeValues<F>()) {
    for (std::size_t place : where.places) {
      std::vector<F> values(length, F(1));
      values[place] = value;
      const auto run = toArray(values);
      const auto slots = toArray(std::vector<D>(length, untouched<D>()));
      bool passed = true;
      if (!elementByElement) {
        passed = runKernel(kernel, run.get(), slots.get(), length);
      } else {
        for (std::size_t i = 0; passed && i < length; ++i) {
          passed = checked ? Conv::convertElementChecked(&run[i], &slots[i])
                           : Conv::convertElementUnchecked(&run[i], &slots[i]);
        }
      }
      outcomes.push_back({show(value) + " at " + std::to_string(place), passed,
                          std::vector<D>(slots.get(), slots.get() + length)});
    }
  }
  return outcomes;
}

// The first slot where two runs differ, shown.
template <class D>
std::string firstDifference(const std::vector<D>& a, const std::vector<D>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sameElement(a[i], b[i])) return "slot " + std::to_string(i) + ": " + show(a[i]) + " vs " + show(b[i]);
  }
  return "none";
}

template <class F, class D>
void expectBlocksMatchElements(const Placement& where = kAcrossRuns,
                               std::initializer_list<Kernel> kernels = {Kernel::Mode0, Kernel::Mode1, Kernel::Fixed0,
                                                                        Kernel::Fixed1}) {
  // The element rules' outcomes depend only on the mode.
  const std::vector<EdgeOutcome<D>> checkedElements = edgeOutcomes<F, D>(where, Kernel::Fixed0, true);
  const std::vector<EdgeOutcome<D>> uncheckedElements = edgeOutcomes<F, D>(where, Kernel::Fixed1, true);
  for (Kernel kernel : kernels) {
    const std::vector<EdgeOutcome<D>> kernelOutcomes = edgeOutcomes<F, D>(where, kernel, false);
    const std::vector<EdgeOutcome<D>>& elementOutcomes = isChecked(kernel) ? checkedElements : uncheckedElements;
    for (std::size_t i = 0; i < kernelOutcomes.size(); ++i) {
      const EdgeOutcome<D>& got = kernelOutcomes[i];
      const EdgeOutcome<D>& expected = elementOutcomes[i];
      EXPECT_EQ(got.passed, expected.passed) << pairName<F, D>() << " " << kernelName(kernel) << " " << got.label;
      EXPECT_TRUE(sameElements(got.slots, expected.slots))
          << pairName<F, D>() << " " << kernelName(kernel) << " " << got.label << ", first difference at "
          << firstDifference(got.slots, expected.slots);
    }
  }
}

TEST(RealKernels, BlockTruncationMatchesTheElementRules) {
  using Targets = Morvane::Lumo::TypeList<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, bool>;
  Morvane::Lumo::forEachType(Targets{}, []<class D>() {
    expectBlocksMatchElements<float, D>();
    expectBlocksMatchElements<double, D>();
  });
  expectBlocksMatchElements<double, float>();
}

// The unchecked blocks of floating values into integers work lane by lane (four floats or two
// doubles a conversion, packs of four vectors, pairs into uint64_t, a block redone by the
// element rules): each edge value in every lane.
TEST(RealKernels, EveryLaneOfTheTruncationBlocksMatchesTheElementRules) {
  using Integers = Morvane::Lumo::TypeList<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t>;
  Morvane::Lumo::forEachType(Integers{}, []<class D>() {
    expectBlocksMatchElements<float, D>(kEveryLane, {Kernel::Mode1, Kernel::Fixed1});
    expectBlocksMatchElements<double, D>(kEveryLane, {Kernel::Mode1, Kernel::Fixed1});
  });
}

// Large results of 8- and 16-bit integers are streamed from the target's first 16-byte boundary
// on: a run that long, starting off that boundary, of the edge values over and over (47 of them
// in turn, so that each comes in every lane, before the boundary and in the tail).
TEST(RealKernels, StreamedResultsMatchTheElementRules) {
  using Targets = Morvane::Lumo::TypeList<int8_t, uint8_t, int16_t, uint16_t>;
  const auto expectStreamedLikeElements = []<class F, class D>() {
    const std::vector<F> edges = edgeValues<F>();
    ASSERT_GE(edges.size(), 47u);
    const std::size_t count = ConvDetail::kStreamedTargetBytes / sizeof(D) + 21;
    std::vector<F> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = edges[i % 47];
    std::vector<D> expected(count);
    for (std::size_t i = 0; i < count; ++i) Conv::convertElementUnchecked(&values[i], &expected[i]);
    std::vector<D> slots(count + 1);  // the target starts one element past an aligned block
    for (Kernel kernel : {Kernel::Mode1, Kernel::Fixed1}) {
      std::fill(slots.begin(), slots.end(), untouched<D>());
      EXPECT_TRUE(runKernel(kernel, values.data(), slots.data() + 1, count));
      const std::vector<D> got(slots.begin() + 1, slots.end());
      EXPECT_TRUE(sameElements(got, expected))
          << pairName<F, D>() << " " << kernelName(kernel) << ", first difference at " << firstDifference(got, expected);
    }
  };
  Morvane::Lumo::forEachType(Targets{}, [&]<class D>() {
    expectStreamedLikeElements.template operator()<float, D>();
    expectStreamedLikeElements.template operator()<double, D>();
  });
}

TEST(RealKernels, BlockNarrowingMatchesTheElementRules) {
  using Integers = Morvane::Lumo::TypeList<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t>;
  Morvane::Lumo::forEachType(Integers{}, []<class S>() {
    Morvane::Lumo::forEachType(Integers{}, []<class D>() {
      if constexpr (sizeof(D) < sizeof(S)) expectBlocksMatchElements<S, D>();
    });
    expectBlocksMatchElements<S, bool>();
  });
}

TEST(RealKernels, CheckedTrustsContainedRanges) {
  // The dispatching kernel writes the rounded value and passes; the fixed kernel tests.
  CheckConvert<int32_t, float>(Kernel::Mode0, {1, 16777217, 3}, {1.0f, 16777216.0f, 3.0f});
  CheckConvertFails<int32_t, float>(Kernel::Fixed0, {1, 16777217, 3}, {1.0f, 16777216.0f});
  CheckConvert<int64_t, double>(Kernel::Mode0, {(int64_t{1} << 53) + 1}, {9007199254740992.0});
  CheckConvert<float, float>(Kernel::Mode0, {kNaNf}, {kNaNf});
  CheckConvertFails<float, double>(Kernel::Fixed0, {1.0f, kNaNf, 2.0f}, {1.0, kNaN});
  CheckConvert<float, float>(Kernel::Fixed0, {-0.0f, INFINITY}, {-0.0f, INFINITY});
  CheckConvertFails<int32_t, std::complex<float>>(Kernel::Fixed0, {INT32_MAX},
                                                  {std::complex<float>(2147483648.0f, 0.0f)});
  CheckConvert<int32_t, std::complex<float>>(Kernel::Fixed0, {INT32_MIN},
                                             {std::complex<float>(-2147483648.0f, 0.0f)});
  CheckConvertFails<uint64_t, double>(Kernel::Fixed0, {UINT64_MAX}, {18446744073709551616.0});
  CheckConvert<uint64_t, float>(Kernel::Fixed0, {kBit63}, {9223372036854775808.0f});
  CheckConvertFails<int64_t, std::complex<double>>(
      Kernel::Fixed0, {(int64_t{1} << 53) + 1}, {std::complex<double>(9007199254740992.0, 0.0)});
  CheckConvert<int32_t, double>(Kernel::Fixed0, {16777217}, {16777217.0});
}

TEST(RealKernels, ZeroTestIntoTextAndTimeWritesNothing) {
  CheckConvert<int8_t, Duration>(Kernel::Mode0, {0, 0}, {Duration{77, 77}, Duration{77, 77}});
  CheckConvertFails<int8_t, Duration>(Kernel::Mode0, {0, 5}, {Duration{77, 77}});
  CheckConvert<float, ZString>(Kernel::Mode0, {-0.0f}, {ZString("untouched")});
  CheckConvertFails<float, TimePoint>(Kernel::Mode0, {kNaNf});
  CheckConvert<bool, ZString>(Kernel::Mode0, {false, false}, {ZString("untouched"), ZString("untouched")});
  CheckConvertFails<bool, ZString>(Kernel::Mode1, {false});
  CheckConvertFails<int8_t, ZString>(Kernel::Fixed1, {0});
  CheckConvertFails<double, Duration>(Kernel::Mode2, {0.0});
}

TEST(RealKernels, NumbersAndBoolsBecomeTextOnlyWithText) {
  CheckConvert<bool, ZString>(Kernel::Mode2, {true, false}, {ZString("true"), ZString("false")});
  CheckConvert<int16_t, ZString>(Kernel::Mode2, {-5}, {ZString("-5")});
  CheckConvert<uint8_t, ZString>(Kernel::Fixed2, {65}, {ZString("A")});
  CheckConvertFails<bool, ZString>(Kernel::Fixed1, {true});
}

// Storage from a client may hold any byte in a bool element: every byte other than 0 is true,
// and no kernel may load such a byte as a C++ bool (the sanitizer build stops there). 17
// elements run through a block and its tail.
TEST(RealKernels, BoolBytesOtherThanOneAreTrue) {
  constexpr std::size_t kCount = 17;
  auto bools = std::make_unique<bool[]>(kCount);
  std::memset(bools.get(), 2, kCount);
  auto complexBools = std::make_unique<Complex<bool>[]>(kCount);
  std::memset(static_cast<void*>(complexBools.get()), 2, kCount * sizeof(Complex<bool>));

  for (Kernel kernel : {Kernel::Mode0, Kernel::Mode1, Kernel::Fixed0, Kernel::Fixed1}) {
    float floats[kCount] = {};
    EXPECT_TRUE(runKernel(kernel, bools.get(), floats, kCount)) << kernelName(kernel);
    EXPECT_EQ(std::vector<float>(floats, floats + kCount), std::vector<float>(kCount, 1.0f)) << kernelName(kernel);
    int8_t bytes[kCount] = {};
    EXPECT_TRUE(runKernel(kernel, bools.get(), bytes, kCount)) << kernelName(kernel);
    EXPECT_EQ(std::vector<int8_t>(bytes, bytes + kCount), std::vector<int8_t>(kCount, 1)) << kernelName(kernel);
    Complex<int16_t> parts[kCount] = {};
    EXPECT_TRUE(runKernel(kernel, complexBools.get(), parts, kCount)) << kernelName(kernel);
    EXPECT_EQ(parts[kCount - 1].real, 1);
    EXPECT_EQ(parts[kCount - 1].imaginary, 1);
  }
  ZString texts[1];
  EXPECT_TRUE(runKernel(Kernel::Mode2, bools.get(), texts, 1));
  EXPECT_EQ(std::string_view(texts[0]), "true");
  // The Checked zero test: a byte of 2 is not the default value.
  EXPECT_FALSE(runKernel(Kernel::Mode0, bools.get(), texts, 1));
  EXPECT_FALSE(runKernel(Kernel::Fixed0, complexBools.get(), texts, 1));
  Duration durations[1] = {};
  EXPECT_FALSE(runKernel(Kernel::Mode0, bools.get(), durations, 1));
}

TEST(RealKernels, EmptyRunsAndInvalidModes) {
  const int8_t* noSource = nullptr;
  double* noTarget = nullptr;
  EXPECT_TRUE(convertElements(noSource, noTarget, 0, static_cast<ConversionMode>(7)));
  const double* noDouble = nullptr;
  ZString* noText = nullptr;
  EXPECT_FALSE(convertElements(noDouble, noText, 0, static_cast<ConversionMode>(7)));
  EXPECT_FALSE(convertElements(noDouble, noText, 0, ConversionMode::UncheckedWithText));
  EXPECT_TRUE(Morvane::Lumo::Internal::convertElementsUnchecked(noSource, static_cast<Duration*>(nullptr), 0));
  for (uint32_t mode : {3u, 0xFFFFFFFFu}) {
    const std::vector<int16_t> source = {1, 2};
    std::vector<int8_t> target = {9, 9};
    EXPECT_FALSE(convertElements(source.data(), target.data(), 2, static_cast<ConversionMode>(mode)));
    EXPECT_EQ(target, (std::vector<int8_t>{9, 9}));
  }
}

}  // namespace
