// The first-level conversion dispatch of counted scalars and arrays, and its numeric half:
// which code goes where, what each kind of result holds, empty arrays, and what a refusal
// leaves behind.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/ConvertDispatch.h"
#include "core/convert/ElementDataByType.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ConvertChecks.h"

namespace Morvane::Lumo {
namespace {

using Internal::IVariantData;
using Internal::ScalarVariantDataRefCounted;
using Internal::VectorVariantData;
using Internal::WellKnownTypeValue;
using ::Morvane::Test::typeName;
using Dims = std::vector<std::uint64_t>;

// Indexed 0 to 3 to match the four expected entries that expectScalar takes; the last is the raw
// value ConversionMode(3), and every scalar expectation in this file gives null for it.
constexpr ConversionMode kModes[] = {ConversionMode::Checked, ConversionMode::Unchecked,
                                     ConversionMode::UncheckedWithText, ConversionMode(3)};

template <class T>
bool sameValue(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>)
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  else if constexpr (std::is_same_v<T, ZString>)
    return std::string_view(a.c_str(), a.size()) == std::string_view(b.c_str(), b.size());
  else
    return a == b;
}

// Converts one counted scalar of S and checks the result (type D, count 1, the value) or null
// against the expectation, one entry per mode 0..3.
template <class S, class D>
void expectScalar(S value, const std::optional<D> (&expected)[4]) {
  // One source serves all four modes, so each conversion must leave it as it was; the count check
  // after each call shows the result holds no reference to it.
  ScalarVariantDataRefCounted<S> source(value);
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(typeName<S>() + " -> " + typeName<D>() + " mode " + std::to_string(m));
    // convertDataTo returns a raw IVariantData pointer, or null when it refuses, and the ZVariant
    // holds that pointer for the rest of the iteration.
    ZVariant result(source.convertDataTo(wellKnownTypeOf<D>, kModes[m]));
    EXPECT_EQ(source.referenceCount(), 1u);
    if (!expected[m]) {
      EXPECT_EQ(result.data, nullptr);
      continue;
    }
    ASSERT_NE(result.data, nullptr);
    // The dynamic_cast checks the concrete class, so a result with the right value but the wrong
    // scalar type still fails.
    auto* scalar = dynamic_cast<ScalarVariantDataRefCounted<D>*>(result.data);
    ASSERT_NE(scalar, nullptr);
    EXPECT_EQ(scalar->referenceCount(), 1u);
    EXPECT_TRUE(sameValue(scalar->value, *expected[m]));
  }
}

constexpr std::nullopt_t no = std::nullopt;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Under Checked only exact results pass, such as -0.0f to false or a zero to an empty string;
// Unchecked also takes lossy numeric casts but no text; UncheckedWithText also formats values as
// text and parses text.
TEST(ConversionDispatch, ScalarsToDirectTargets) {
  // -1 has no exact bool, so Checked refuses it, while both unchecked modes give true.
  expectScalar<std::int8_t, bool>(-1, {no, true, true, no});
  expectScalar<std::uint8_t, Complex<bool>>(2, {no, Complex<bool>{true, false}, Complex<bool>{true, false}, no});
  // NaN counts as nonzero for the unchecked bool cast, so it becomes true; Checked refuses it.
  expectScalar<float, bool>(std::numeric_limits<float>::quiet_NaN(), {no, true, true, no});
  expectScalar<float, bool>(-0.0f, {false, false, false, no});
  expectScalar<Complex<std::int16_t>, bool>({1, 1}, {no, true, true, no});
  expectScalar<Complex<bool>, bool>({true, true}, {no, true, true, no});
  expectScalar<bool, bool>(true, {true, true, true, no});
  // 3.5 becomes text only under UncheckedWithText; Checked takes only a zero, as the next row
  // shows, and gives the empty string for it rather than "0.0".
  expectScalar<double, ZString>(3.5, {no, no, ZString("3.5"), no});
  expectScalar<double, ZString>(0.0, {ZString(), no, ZString("0.0"), no});
  // A zero complex value passes Checked to the empty string but, unlike a zero double, gets no
  // text under UncheckedWithText.
  expectScalar<Complex<std::int32_t>, ZString>({0, 0}, {ZString(), no, no, no});
  expectScalar<bool, ZString>(false, {ZString(), no, ZString("false"), no});
  expectScalar<bool, ZString>(true, {no, no, ZString("true"), no});
  // Duration to TimePoint copies both fields in the unchecked modes; the reverse direction passes
  // only for the all-zero TimePoint, and only under Checked.
  expectScalar<Duration, TimePoint>({5, 0}, {no, TimePoint{5, 0}, TimePoint{5, 0}, no});
  expectScalar<TimePoint, Duration>({5, 0}, {no, no, no, no});
  expectScalar<TimePoint, Duration>({0, 0}, {Duration{0, 0}, no, no, no});
  expectScalar<ZString, Complex<bool>>(ZString(), {Complex<bool>{}, no, no, no});
  expectScalar<ZString, Duration>(ZString("abc"), {no, no, no, no});
  // UncheckedWithText parses "nan" into a nonzero value, which becomes true; "abc" in the row
  // above is refused as a Duration in every mode.
  expectScalar<ZString, bool>(ZString("nan"), {no, no, true, no});
  // An empty path converts like a zero under Checked; a path holding one element gives no
  // TimePoint in any mode.
  expectScalar<PropertyPath, bool>(PropertyPath(), {false, no, no, no});
  expectScalar<PropertyPath, TimePoint>(PropertyPath({std::uint64_t{1}}), {no, no, no, no});
}

TEST(ConversionDispatch, ScalarsToNumericTargets) {
  // NaN has no int32 value, so the unchecked modes give INT32_MIN, the fixed result that
  // castElement also gives.
  expectScalar<double, std::int32_t>(kNaN, {no, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::min(), no});
  // 1e300 overflows float, so the real part becomes infinity, a loss that Checked refuses.
  expectScalar<std::complex<double>, std::complex<float>>(
      {1e300, 0}, {no, std::complex<float>(static_cast<float>(kInf), 0),
                   std::complex<float>(static_cast<float>(kInf), 0), no});
  expectScalar<float, std::uint32_t>(0.5f, {no, 0u, 0u, no});
  // 65408 is 65536 - 128, so it wraps to -128, and Checked accepts this result as well.
  expectScalar<std::uint16_t, std::int8_t>(65408, {std::int8_t{-128}, std::int8_t{-128}, std::int8_t{-128}, no});
  // 16777217 is 2^24 + 1, which float cannot hold, so it rounds to 16777216 and Checked refuses
  // it.
  expectScalar<Complex<std::int32_t>, float>({16777217, 0}, {no, 16777216.0f, 16777216.0f, no});
  expectScalar<bool, std::int64_t>(true, {1, 1, 1, no});
  // Only UncheckedWithText parses text, and it reads the leading 42 of "42abc"; an empty string, a
  // zero Duration and an empty path give 0 only under Checked.
  expectScalar<ZString, std::int32_t>(ZString("42abc"), {no, no, 42, no});
  expectScalar<ZString, std::int32_t>(ZString(), {0, no, no, no});
  expectScalar<Duration, std::int64_t>({0, 0}, {0, no, no, no});
  expectScalar<PropertyPath, std::uint64_t>(PropertyPath(), {0u, no, no, no});
  // A conversion to the same type passes in every named mode.
  expectScalar<std::int8_t, std::int8_t>(5, {std::int8_t{5}, std::int8_t{5}, std::int8_t{5}, no});
}

// Fails the test when f returns normally; only std::runtime_error is caught and its message must
// match exactly, so any other exception escapes the test.
template <class F>
void expectThrows(F&& f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(ConversionDispatch, CodesThatNameNoConvertibleTypeThrow) {
  const ScalarVariantDataRefCounted<double> scalar(1.0);
  const Dims one{1};
  const double element = 1.0;
  // A one-element row-major double array, so the vector overloads can be driven with the same
  // codes as the scalar.
  ZVariant array(VectorVariantData<double>::create(&element, 1, one, DataOrdering::RowMajor));
  const auto& vector = static_cast<const VectorVariantData<double>&>(*array.data);
  // Both numeric helpers must turn down each of these codes with "not a numeric type", whatever
  // the mode, including the raw ConversionMode(7).
  const std::uint16_t notNumeric[] = {0x4003, 0xC003, 0x0010, 0x0020, 0x0030, 0x0040, 0x0000};
  for (std::uint16_t code : notNumeric) {
    for (ConversionMode mode : {ConversionMode::Checked, ConversionMode(7)}) {
      SCOPED_TRACE(code);
      expectThrows([&] { Internal::convertScalarDataToNumeric<double>(WellKnownType(code), scalar, mode); },
                   "not a numeric type");
      expectThrows([&] { Internal::convertVectorDataToNumeric<double>(WellKnownType(code), vector, mode); },
                   "not a numeric type");
    }
  }
  // Through convertDataTo the message depends on the code: 0x0020 and 0x0000, which the numeric
  // helpers above refuse as "not a numeric type", come out here as "unknown type".
  const struct {
    std::uint16_t code;
    const char* message;
  } throwing[] = {{0x0020, "unknown type"}, {0x0000, "unknown type"}, {0x0050, "unknown type"},
                  {0xC000, "unknown type"}, {0x0003, "not a numeric type"}, {0x8003, "not a numeric type"},
                  {0x4001, "not a numeric type"}};
  for (const auto& c : throwing) {
    SCOPED_TRACE(c.code);
    // The scalar is tried with the raw mode 7 and the array with Checked, and both must give the
    // same message.
    expectThrows([&] { scalar.convertDataTo(WellKnownType(c.code), ConversionMode(7)); }, c.message);
    expectThrows([&] { vector.convertDataTo(WellKnownType(c.code), ConversionMode::Checked); }, c.message);
  }
}

// Builds a counted array from the vector's elements, its length and the given shape.
template <class T>
ZVariant arrayOf(const std::vector<T>& values, Dims dims, DataOrdering ordering = DataOrdering::RowMajor) {
  return ZVariant(VectorVariantData<T>::create(values.data(), values.size(), dims, ordering));
}

// Checks a converted array: null, or type D, count 1, the source's shape and ordering, and the
// elements.
template <class D>
void expectArray(IVariantData* converted, const std::optional<std::vector<D>>& expected,
                 const Dims& dims, DataOrdering ordering = DataOrdering::RowMajor) {
  // Taking the result into a ZVariant first means it is released on every return path, including
  // the early ones.
  ZVariant result(converted);
  if (!expected) {
    EXPECT_EQ(result.data, nullptr);
    return;
  }
  ASSERT_NE(result.data, nullptr);
  auto* array = dynamic_cast<VectorVariantData<D>*>(result.data);
  ASSERT_NE(array, nullptr) << typeName<D>();
  EXPECT_EQ(array->referenceCount(), 1u);
  // dimensions() gives a pointer and a count, which are rebuilt here into Dims so the whole shape
  // compares at once.
  const auto shape = array->dimensions();
  EXPECT_EQ(Dims(shape.dims, shape.dims + shape.count), dims);
  EXPECT_EQ(array->dataOrdering(), ordering);
  // Asserted rather than expected, so the loop below never reads past the allocated elements.
  ASSERT_EQ(array->numberAllocatedElements(), expected->size());
  for (std::size_t i = 0; i < expected->size(); ++i)
    EXPECT_TRUE(sameValue(array->elements()[i], (*expected)[i])) << typeName<D>() << " element " << i;
}

// Conversion works element by element but refuses as a whole: one element that fails Checked, as
// in {0, 5, 0} or {"", "x"}, gives null for the array.
TEST(ConversionDispatch, ArraysKeepShapeAndOrdering) {
  ZVariant zeros = arrayOf<std::int32_t>({0, 0, 0}, {3});
  const auto str = WellKnownType(WellKnownTypeValue::String);
  expectArray<ZString>(zeros.data->convertDataTo(str, ConversionMode::Checked),
                       std::vector<ZString>(3), {3});
  // Unchecked gives no text at all, even for zeros; only UncheckedWithText formats each 0 as "0".
  expectArray<ZString>(zeros.data->convertDataTo(str, ConversionMode::Unchecked), std::nullopt, {3});
  expectArray<ZString>(zeros.data->convertDataTo(str, ConversionMode::UncheckedWithText),
                       std::vector<ZString>{ZString("0"), ZString("0"), ZString("0")}, {3});
  ZVariant mixed = arrayOf<std::int32_t>({0, 5, 0}, {3});
  expectArray<ZString>(mixed.data->convertDataTo(str, ConversionMode::Checked), std::nullopt, {3});

  // A 2 by 3 column-major array keeps its storage order: the elements come out in the same
  // sequence and the ordering stays ColumnMajor.
  ZVariant column = arrayOf<std::int16_t>({1, 2, 3, 4, 5, 6}, {2, 3}, DataOrdering::ColumnMajor);
  expectArray<float>(column.data->convertDataTo(WellKnownType(WellKnownTypeValue::Float), ConversionMode::Checked),
                     std::vector<float>{1, 2, 3, 4, 5, 6}, {2, 3}, DataOrdering::ColumnMajor);

  ZVariant texts = arrayOf<ZString>({ZString(), ZString()}, {2});
  const auto boolean = WellKnownType(WellKnownTypeValue::Bool);
  expectArray<bool>(texts.data->convertDataTo(boolean, ConversionMode::Checked), std::vector<bool>{false, false}, {2});
  ZVariant oneText = arrayOf<ZString>({ZString(), ZString("x")}, {2});
  expectArray<bool>(oneText.data->convertDataTo(boolean, ConversionMode::Checked), std::nullopt, {2});

  // Zero durations pass Checked to Bool and Int32, but Unchecked refuses both; each Checked result
  // is owned before the next call so that it is released within its iteration.
  ZVariant durations = arrayOf<Duration>({{0, 0}, {0, 0}}, {2});
  for (auto code : {WellKnownTypeValue::Bool, WellKnownTypeValue::Int32}) {
    IVariantData* converted = durations.data->convertDataTo(WellKnownType(code), ConversionMode::Checked);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->numberAllocatedElements(), 2u);
    ZVariant owned(converted);
    EXPECT_EQ(durations.data->convertDataTo(WellKnownType(code), ConversionMode::Unchecked), nullptr);
  }
  expectArray<Complex<bool>>(
      durations.data->convertDataTo(WellKnownType(WellKnownTypeValue::ComplexBool), ConversionMode::Checked),
      std::vector<Complex<bool>>(2), {2});
  // One nonzero Duration makes Int32 refuse the whole array in every mode, the raw
  // ConversionMode(3) included.
  ZVariant nonZero = arrayOf<Duration>({{0, 0}, {1, 0}}, {2});
  for (ConversionMode mode : kModes)
    EXPECT_EQ(nonZero.data->convertDataTo(WellKnownType(WellKnownTypeValue::Int32), mode), nullptr);
  ZVariant zeroTimes = arrayOf<TimePoint>(std::vector<TimePoint>(6), {2, 3}, DataOrdering::ColumnMajor);
  expectArray<double>(zeroTimes.data->convertDataTo(WellKnownType(WellKnownTypeValue::Double), ConversionMode::Checked),
                      std::vector<double>(6), {2, 3}, DataOrdering::ColumnMajor);
  // Unchecked copies the Duration {5, 0} into a TimePoint with no need for a zero value.
  ZVariant oneDuration = arrayOf<Duration>({{5, 0}}, {1});
  expectArray<TimePoint>(
      oneDuration.data->convertDataTo(WellKnownType(WellKnownTypeValue::TimePoint), ConversionMode::Unchecked),
      std::vector<TimePoint>{{5, 0}}, {1});
}

// For empty sources the outcome depends only on the pair of types, not on the mode or the shape,
// and it does not follow the element rules: Int32 to String is null here, though an array of zeros
// passes Checked.
TEST(ConversionDispatch, EmptyArraysDependOnThePairAlone) {
  const struct {
    WellKnownType source, target;
    bool empty;  // an empty array, else null
  } cases[] = {
      {WellKnownTypeValue::Int32, WellKnownTypeValue::Double, true},
      {WellKnownTypeValue::Int32, WellKnownTypeValue::Bool, true},
      {WellKnownTypeValue::Int32, WellKnownTypeValue::ComplexBool, true},
      {WellKnownTypeValue::Int32, WellKnownTypeValue::String, false},
      {WellKnownTypeValue::Int32, WellKnownTypeValue::Duration, false},
      {WellKnownTypeValue::String, WellKnownTypeValue::String, true},
      {WellKnownTypeValue::String, WellKnownTypeValue::Bool, false},
      {WellKnownTypeValue::String, WellKnownTypeValue::Int32, false},
      {WellKnownTypeValue::Duration, WellKnownTypeValue::TimePoint, true},
      {WellKnownTypeValue::Duration, WellKnownTypeValue::Int32, false},
      {WellKnownTypeValue::Duration, WellKnownTypeValue::Bool, false},
      {WellKnownTypeValue::TimePoint, WellKnownTypeValue::Duration, false},
  };
  for (const auto& c : cases) {
    // Dims{0} is one dimension of length zero and Dims{} has no dimensions; both must give the
    // same outcome, and the result keeps that dimension count.
    for (const Dims& dims : {Dims{0}, Dims{}}) {
      // The source is built from the runtime type code in column-major order, so the test can
      // check that the empty result keeps the ordering.
      ZVariant source(Internal::constructEmptyVectorWithDimensionsByType(c.source, dims, DataOrdering::ColumnMajor));
      for (ConversionMode mode : {ConversionMode::Checked, ConversionMode::UncheckedWithText, ConversionMode(7)}) {
        SCOPED_TRACE(std::string(c.source.toString()) + " -> " + std::string(c.target.toString()));
        ZVariant result(source.data->convertDataTo(c.target, mode));
        ASSERT_EQ(result.data != nullptr, c.empty);
        if (!c.empty) continue;
        EXPECT_EQ(result.data->wellKnownDataType(), c.target);
        EXPECT_EQ(result.data->numberAllocatedElements(), 0u);
        EXPECT_EQ(result.data->dimensions().count, dims.size());
        EXPECT_EQ(result.data->dataOrdering(), DataOrdering::ColumnMajor);
      }
    }
  }
}

// A PropertyPath array held in a standard vector goes through the same dispatch: two default paths
// give zeros and false under Checked, Unchecked to Int8 is refused, and CustomType throws "unknown
// type".
TEST(ConversionDispatch, PathArraysInAVectorConvertLikeArrays) {
  Dims dims{2};
  Internal::StdVectorVariantData<PropertyPath> paths(std::vector<PropertyPath>(2), dims, DataOrdering::RowMajor);
  expectArray<std::uint64_t>(paths.convertDataTo(WellKnownType(WellKnownTypeValue::UnsignedInt64), ConversionMode::Checked),
                             std::vector<std::uint64_t>{0, 0}, dims);
  expectArray<bool>(paths.convertDataTo(WellKnownType(WellKnownTypeValue::Bool), ConversionMode::Checked),
                    std::vector<bool>{false, false}, dims);
  EXPECT_EQ(paths.convertDataTo(WellKnownType(WellKnownTypeValue::Int8), ConversionMode::Unchecked), nullptr);
  expectThrows([&] { paths.convertDataTo(WellKnownType(WellKnownTypeValue::CustomType), ConversionMode::Checked); },
               "unknown type");
}

// Every pair gives a result of the target's type from a default value under Checked; a refused
// scalar allocates nothing.
TEST(ConversionDispatch, EveryPairBuildsItsTargetTypeAndRefusalsAllocateNothing) {
  // The nested loops over the element types visit every source and target pair at compile time.
  forEachType(ElementTypes{}, [&]<class S>() {
    const ScalarVariantDataRefCounted<S> source{S{}};
    forEachType(ElementTypes{}, [&]<class D>() {
      // PropertyPath is skipped only as a target; it still appears as a source.
      if constexpr (!std::is_same_v<D, PropertyPath>) {
        SCOPED_TRACE(typeName<S>() + " -> " + typeName<D>());
        // A default-valued source must convert under Checked for every remaining pair.
        ZVariant result(source.convertDataTo(wellKnownTypeOf<D>, ConversionMode::Checked));
        ASSERT_NE(result.data, nullptr);
        EXPECT_NE(dynamic_cast<ScalarVariantDataRefCounted<D>*>(result.data), nullptr);
        ::Morvane::Test::AllocationScope scope;
        EXPECT_EQ(source.convertDataTo(wellKnownTypeOf<D>, ConversionMode(3)), nullptr);
        EXPECT_EQ(scope.allocations(), 0u);
      }
    });
  });
}

}  // namespace
}  // namespace Morvane::Lumo
