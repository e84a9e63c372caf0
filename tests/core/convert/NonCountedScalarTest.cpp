// Scalars held in a variant's buffer: the entry by code, its numeric half and the per-pair
// factories must give, for every canonical value of every source and every mode, exactly what
// the pair's array kernel gives for a one-element run written into a zero target. Then a table
// of single results, the refusals by code, the allocations, and time arrays into real arrays.

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/convert/ConvertNonCountedScalar.h"
#include "core/convert/ConvertTimeArraysToReal.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/CanonicalValues.h"
#include "tests/support/ConvertChecks.h"

namespace {

using namespace Morvane::Test;
using Morvane::Lumo::Complex;
using Morvane::Lumo::Duration;
using Morvane::Lumo::PropertyPath;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::WellKnownType;
using Morvane::Lumo::ZString;
using Morvane::Lumo::Internal::IVariantData;
using Morvane::Lumo::Internal::IVariantDataNonRefCounted;
using Morvane::Lumo::Internal::ScalarVariantData;
using Morvane::Lumo::Internal::ScalarVariantDataNonCounted;
using Morvane::Lumo::Internal::ScalarVariantDataRefCounted;
using Morvane::Lumo::Internal::StdVectorVariantData;
namespace Lumo = Morvane::Lumo;

template <class S>
using InBuffer = ScalarVariantData<S, IVariantDataNonRefCounted>;

const ConversionMode kModes[] = {ConversionMode::Checked, ConversionMode::Unchecked,
                                 ConversionMode::UncheckedWithText, ConversionMode{3}};

struct Released {
  void operator()(IVariantData* data) const { data->destruct(); }
};
using Result = std::unique_ptr<IVariantData, Released>;

// What a result holds, comparable across paths: null, or its code and its value's bytes.
template <class D>
std::string describe(const IVariantData* data) {
  if (data == nullptr) return "null";
  const D& value = *static_cast<const D*>(data->constStoredData());
  std::string text = std::string(data->wellKnownDataType().toString()) + " " + show(value);
  if constexpr (std::is_same_v<D, ZString>) {
    return text + " size " + std::to_string(std::string_view(value).size());
  } else {
    return text + " bytes " + std::string(reinterpret_cast<const char*>(&value), sizeof(D));
  }
}

// ---- Agreement with the kernels, pair by pair ----------------------------------------------
// Each pair is erased into one function, so that the 650 pairs stay quick to compile.
template <class S, class D>
void checkPairAgreement(const std::vector<S>& values) {
  const WellKnownType code = Lumo::wellKnownTypeOf<D>;
  for (const S& value : values) {
    const ScalarVariantDataNonCounted<S> source(value);
    for (ConversionMode mode : kModes) {
      D expected{};
      const bool passes = Conv::convertElements<S, D>(&value, &expected, 1, mode);
      const std::string kernel = passes ? std::string(code.toString()) + " " + show(expected) : "null";
      const Result entry(Conv::convertNonCountedScalarDataTo<S>(code, source, mode));
      const Result factory(Conv::convertNonCountedScalar<S, D>(source, mode));
      const std::string context = pairName<S, D>() + " on " + show(value) + " mode " +
                                  std::to_string(static_cast<unsigned>(mode));
      ASSERT_EQ(entry == nullptr, !passes) << context;
      EXPECT_EQ(describe<D>(entry.get()), describe<D>(factory.get())) << context;
      if (passes) {
        EXPECT_TRUE(sameElement(*static_cast<const D*>(entry->constStoredData()), expected))
            << context << ": " << describe<D>(entry.get()) << " vs kernel " << kernel;
        EXPECT_EQ(entry->wellKnownDataType(), code) << context;
        const auto* counted = dynamic_cast<const ScalarVariantDataRefCounted<D>*>(entry.get());
        EXPECT_TRUE(counted != nullptr && counted->isUnique()) << context;
      }
      if constexpr (!std::is_same_v<D, bool> && !std::is_same_v<D, Complex<bool>> &&
                    Lumo::Internal::Detail::NumericElement<D>) {
        const Result numeric(Conv::convertNonCountedScalarDataToNumeric<S>(code, source, mode));
        EXPECT_EQ(describe<D>(entry.get()), describe<D>(numeric.get())) << context;
      }
    }
  }
}

template <class S>
void checkRowAgreement() {
  const std::vector<S> values = canonicalValues<S>();
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class D>() {
    if constexpr (!std::is_same_v<D, PropertyPath>) checkPairAgreement<S, D>(values);
  });
}

TEST(NonCountedScalar, EveryPairAgreesWithItsKernelOnEveryCanonicalValue) {
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class S>() {
    if constexpr (!std::is_same_v<S, PropertyPath>) checkRowAgreement<S>();
  });
  checkRowAgreement<std::string>();
}

// ---- Single results ------------------------------------------------------------------------
// Converts `value` with `mode` into D and expects `expected`, or null when it is absent.
template <class S, class D>
void expectResult(const S& value, ConversionMode mode, const std::optional<D>& expected) {
  const ScalarVariantDataNonCounted<S> source(value);
  const Result result(Conv::convertNonCountedScalarDataTo<S>(Lumo::wellKnownTypeOf<D>, source, mode));
  const std::string context = pairName<S, D>() + " on " + show(value) + " mode " +
                              std::to_string(static_cast<unsigned>(mode));
  if (!expected) {
    EXPECT_EQ(result, nullptr) << context << " gave " << describe<D>(result.get());
    return;
  }
  ASSERT_NE(result, nullptr) << context;
  const D& got = *static_cast<const D*>(result->constStoredData());
  EXPECT_TRUE(sameElement(got, *expected)) << context << ": " << show(got) << ", expected " << show(*expected);
}

constexpr ConversionMode C = ConversionMode::Checked;
constexpr ConversionMode U = ConversionMode::Unchecked;
constexpr ConversionMode T = ConversionMode::UncheckedWithText;
template <class D>
constexpr std::optional<D> null = std::nullopt;

TEST(NonCountedScalar, RealNumberTargets) {
  expectResult<double, int16_t>(1e10, U, 0);
  expectResult<double, int32_t>(1e10, U, -2147483648);
  expectResult<double, uint32_t>(1e10, U, 1410065408u);
  expectResult<double, uint64_t>(18446744073709551616.0, U, uint64_t{1} << 63);
  expectResult<double, uint64_t>(-2.5, U, ~uint64_t{1});
  expectResult<double, int32_t>(2.5, C, null<int32_t>);
  expectResult<double, uint8_t>(-0.0, C, 0);
  expectResult<ZString, int8_t>(ZString("300"), T, 44);
  expectResult<ZString, int8_t>(ZString(" 42abc"), T, 42);
  expectResult<ZString, int8_t>(ZString("300"), U, null<int8_t>);
  expectResult<ZString, double>(ZString("0"), C, null<double>);
  expectResult<ZString, double>(ZString(), C, 0.0);
  expectResult<int32_t, float>(16777217, C, 16777216.0f);
  expectResult<Complex<int32_t>, float>({16777217, 0}, C, null<float>);
  expectResult<Complex<int32_t>, float>({16777217, 0}, U, 16777216.0f);
  expectResult<std::complex<double>, double>({std::numeric_limits<double>::quiet_NaN(), 0.0}, C, null<double>);
  expectResult<std::string, int32_t>(std::string(), C, 0);
  expectResult<std::string, double>(std::string("1"), T, null<double>);
  expectResult<Duration, double>({0, 0}, C, 0.0);
  expectResult<Duration, double>({0, 0}, U, null<double>);
  expectResult<TimePoint, int64_t>({0, 1}, C, null<int64_t>);
}

TEST(NonCountedScalar, ComplexTargets) {
  using CF = std::complex<float>;
  expectResult<Complex<int32_t>, CF>({16777217, 0}, C, CF(16777216.0f, 0.0f));
  expectResult<Complex<uint64_t>, std::complex<double>>({~uint64_t{0}, 0}, C, std::complex<double>(18446744073709551616.0, 0.0));
  expectResult<bool, std::complex<double>>(true, T, std::complex<double>(1.0, 0.0));
  expectResult<std::complex<double>, Complex<int16_t>>({1.5, 2.0}, U, Complex<int16_t>{1, 2});
  expectResult<std::complex<double>, Complex<int16_t>>({1.5, 2.0}, C, null<Complex<int16_t>>);
  expectResult<float, Complex<uint64_t>>(2e19f, U, Complex<uint64_t>{uint64_t{1} << 63, 0});
  expectResult<CF, Complex<uint64_t>>(CF(2e19f, 0.0f), C, null<Complex<uint64_t>>);
  expectResult<Complex<int16_t>, Complex<bool>>({2, 3}, U, Complex<bool>{true, true});
  expectResult<CF, Complex<bool>>(CF(0.0f, 2.0f), C, null<Complex<bool>>);
  expectResult<ZString, Complex<int64_t>>(ZString(), C, Complex<int64_t>{0, 0});
  expectResult<ZString, Complex<int8_t>>(ZString("300"), T, null<Complex<int8_t>>);
  expectResult<std::string, Complex<uint16_t>>(std::string(), C, Complex<uint16_t>{0, 0});
}

TEST(NonCountedScalar, TextTargets) {
  expectResult<double, ZString>(3.0, T, ZString("3.0"));
  expectResult<float, ZString>(1234567.0f, T, ZString("1.23457e+06"));
  expectResult<int8_t, ZString>(65, T, ZString("A"));
  expectResult<int8_t, ZString>(0, T, ZString(std::string(1, '\0')));
  expectResult<int32_t, ZString>(0, C, ZString());
  expectResult<int32_t, ZString>(0, U, null<ZString>);
  expectResult<int32_t, ZString>(7, C, null<ZString>);
  expectResult<bool, ZString>(true, T, ZString("true"));
  expectResult<bool, ZString>(true, C, null<ZString>);
  expectResult<std::complex<double>, ZString>({0.0, -0.0}, C, ZString());
  expectResult<std::complex<double>, ZString>({1.0, 0.0}, T, null<ZString>);
  expectResult<std::string, ZString>(std::string("ab"), C, null<ZString>);
  expectResult<std::string, ZString>(std::string("a\0b", 3), U, ZString(std::string("a\0b", 3)));
  expectResult<std::string, ZString>(std::string(), C, ZString());
}

TEST(NonCountedScalar, BoolAndTimeTargets) {
  for (const char* text : {"true", "12abc", "  12abc", "nan", "2.5"}) expectResult<ZString, bool>(ZString(text), T, true);
  for (const char* text : {"TRUE", "0.0", "0", "false", "abc"}) expectResult<ZString, bool>(ZString(text), T, false);
  expectResult<ZString, bool>(ZString(), T, false);
  expectResult<ZString, bool>(ZString("true"), C, null<bool>);
  expectResult<ZString, bool>(ZString(), C, false);
  expectResult<ZString, bool>(ZString(), U, null<bool>);
  expectResult<std::string, bool>(std::string("true"), T, null<bool>);
  expectResult<int8_t, bool>(2, C, null<bool>);
  expectResult<int8_t, bool>(2, U, true);
  expectResult<float, bool>(std::numeric_limits<float>::quiet_NaN(), U, true);
  expectResult<float, bool>(-0.0f, C, false);
  expectResult<Complex<int16_t>, bool>({1, 1}, C, null<bool>);
  expectResult<Complex<int16_t>, bool>({0, 5}, U, false);
  expectResult<Duration, TimePoint>({5, 7}, U, TimePoint{5, 7});
  expectResult<Duration, TimePoint>({5, 7}, C, null<TimePoint>);
  for (ConversionMode mode : {C, U, T}) expectResult<TimePoint, Duration>({5, 7}, mode, null<Duration>);
  expectResult<TimePoint, Duration>({0, 0}, C, Duration{0, 0});
  expectResult<int8_t, Duration>(0, U, null<Duration>);
  expectResult<float, TimePoint>(-0.0f, C, TimePoint{0, 0});
}

// ---- Codes ---------------------------------------------------------------------------------
template <class S>
void expectThrows(const S& value, uint16_t code, ConversionMode mode, const char* message) {
  const ScalarVariantDataNonCounted<S> source(value);
  try {
    Result result(Conv::convertNonCountedScalarDataTo<S>(WellKnownType(code), source, mode));
    ADD_FAILURE() << typeName<S>() << " code " << code << ": no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), message) << typeName<S>() << " code " << code;
  }
}

TEST(NonCountedScalar, CodesWithoutTypeThrowWhateverTheMode) {
  for (ConversionMode mode : {C, U, T, ConversionMode{3}, ConversionMode{7}}) {
    for (uint16_t code : {0x0000, 0x0020, 0x0050, 0x4000}) {
      expectThrows<double>(1.0, code, mode, "unknown type");
      expectThrows<std::string>(std::string(), code, mode, "unknown type");
    }
    for (uint16_t code : {0x0003, 0x4001, 0xC002, 0x0014, 0x2004, 0x8003}) {
      expectThrows<int8_t>(1, code, mode, "not a numeric type");
      expectThrows<ZString>(ZString(), code, mode, "not a numeric type");
    }
  }
  // The numeric half knows no bool codes of its own.
  const ScalarVariantDataNonCounted<bool> source(true);
  EXPECT_THROW(Conv::convertNonCountedScalarDataToNumeric<bool>(WellKnownType(uint16_t{0x4003}), source, C),
               std::runtime_error);
}

TEST(NonCountedScalar, RefusalsAllocateNothingAndTextIsShared) {
  const ScalarVariantDataNonCounted<double> number(0.5);
  {
    const AllocationScope scope;
    EXPECT_EQ(number.convertDataTo(WellKnownType(uint16_t{0x0006}), C), nullptr);
    EXPECT_EQ(number.convertDataTo(WellKnownType(uint16_t{0x0030}), U), nullptr);
    EXPECT_EQ(scope.allocations(), 0u);
  }
  {
    const AllocationScope scope;
    const Result result(number.convertDataTo(WellKnownType(uint16_t{0x0006}), U));
    EXPECT_EQ(scope.allocations(), 1u);
  }
  const ScalarVariantDataNonCounted<ZString> text(ZString("abc"));
  const Result copy(text.convertDataTo(WellKnownType(uint16_t{0x0010}), C));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::string_view(*static_cast<const ZString*>(copy->constStoredData())).data(),
            std::string_view(text.value).data());
}

// ---- Time arrays into real arrays ----------------------------------------------------------
template <class S>
Lumo::Internal::IVariantData* timeArray(std::vector<S> elements, std::vector<uint64_t> dims,
                                        Lumo::DataOrdering ordering) {
  return new StdVectorVariantData<S>(std::move(elements), dims, ordering);
}

template <class D>
std::string arrayText(const IVariantData* data) {
  if (data == nullptr) return "null";
  std::string text = std::string(data->wellKnownDataType().toString()) + " ordering " +
                     std::to_string(static_cast<unsigned>(data->dataOrdering())) + " dims";
  for (uint64_t extent : data->dimensions()) text += " " + std::to_string(extent);
  text += " elements";
  const D* elements = static_cast<const D*>(data->constStoredData());
  for (std::size_t i = 0; i < data->numberAllocatedElements(); ++i) text += " " + show(elements[i]);
  return text;
}

TEST(TimeArraysToReal, OnlyAllZeroArraysConvertAndOnlyUnderChecked) {
  using Lumo::DataOrdering;
  const Result zeros(timeArray<Duration>({{0, 0}, {0, 0}, {0, 0}}, {3}, DataOrdering::ColumnMajor));
  const Result square(timeArray<TimePoint>({{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {2, 2}, DataOrdering::RowMajor));
  const Result oneSet(timeArray<Duration>({{0, 0}, {0, 1}, {0, 0}}, {3}, DataOrdering::RowMajor));
  const Result empty(timeArray<Duration>({}, {0}, DataOrdering::RowMajor));
  const auto& d = static_cast<const StdVectorVariantData<Duration>&>(*zeros);
  const auto& t = static_cast<const StdVectorVariantData<TimePoint>&>(*square);
  const auto& n = static_cast<const StdVectorVariantData<Duration>&>(*oneSet);
  const auto& e = static_cast<const StdVectorVariantData<Duration>&>(*empty);

  EXPECT_EQ(arrayText<int32_t>(Result(Conv::convertStdVector<Duration, int32_t>(d, C)).get()),
            "int32 ordering 1 dims 3 elements 0 0 0");
  EXPECT_EQ(arrayText<bool>(Result(Conv::convertStdVector<TimePoint, bool>(t, C)).get()),
            "bool ordering 0 dims 2 2 elements false false false false");
  EXPECT_EQ(Result(Conv::convertStdVector<Duration, double>(n, C)), nullptr);
  for (ConversionMode mode : {U, T, ConversionMode{3}}) {
    EXPECT_EQ(Result(Conv::convertStdVector<Duration, int32_t>(d, mode)), nullptr);
    EXPECT_EQ(Result(Conv::convertStdVector<TimePoint, uint64_t>(t, mode)), nullptr);
  }
  for (ConversionMode mode : {C, U, T}) EXPECT_EQ(Result(Conv::convertStdVector<Duration, double>(e, mode)), nullptr);
  EXPECT_EQ(n.elementVector()[1], (Duration{0, 1}));
}

// Only the elements the shape covers are converted: storage beyond it is not looked at.
TEST(TimeArraysToReal, TakesTheElementsOfTheShape) {
  const Result source(timeArray<Duration>({{0, 0}, {0, 0}, {9, 9}}, {3}, Lumo::DataOrdering::RowMajor));
  const std::vector<uint64_t> shorter{2};
  source->reshapeNoRealloc(shorter);
  const auto& d = static_cast<const StdVectorVariantData<Duration>&>(*source);
  EXPECT_EQ(arrayText<float>(Result(Conv::convertStdVector<Duration, float>(d, C)).get()),
            "float ordering 0 dims 2 elements 0 0");
}

}  // namespace
