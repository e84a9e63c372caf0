// Conversion of raw elements by type code, of std-vector arrays and of std::string arrays: which
// code goes where and in what order, what each result holds, empty shapes, shapes whose element
// count cannot be formed, and the external storage that lends raw elements.

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZString.h"
#include "core/convert/ConvertVariantData.h"
#include "core/variant/ExternalVariantStorage.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "tests/core/convert/ArrayResults.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FakeExternalStorage.h"

namespace {

using namespace Morvane::Test;
using Morvane::Lumo::ArrayDimensionsView;
using Morvane::Lumo::Complex;
using Morvane::Lumo::DataOrdering;
using Morvane::Lumo::Duration;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::WellKnownType;
using Morvane::Lumo::ZString;
using Morvane::Lumo::Internal::StdVectorVariantData;
using Morvane::Lumo::Internal::VectorVariantData;
using Morvane::Lumo::Internal::WellKnownTypeValue;
namespace Lumo = Morvane::Lumo;
using V = WellKnownTypeValue;
using Dims = std::vector<std::uint64_t>;

// Single-letter names keep each table row on one line.
constexpr ConversionMode C = ConversionMode::Checked;
constexpr ConversionMode U = ConversionMode::Unchecked;
constexpr ConversionMode T = ConversionMode::UncheckedWithText;
// A mode value outside the three named ones. With zero elements, several routes still return an
// empty array under it, so these rows separate empty results that ignore the mode from those that
// do not.
constexpr ConversionMode kOdd{7};
// The ordering is only carried through. A result keeps the source's ordering, and arrayText prints
// it as row or col.
constexpr DataOrdering kRow = DataOrdering::RowMajor;
constexpr DataOrdering kCol = DataOrdering::ColumnMajor;

// The elements in plain memory (std::vector<bool> has none) for convertRawDataByType.
template <class S>
std::string raw(std::initializer_list<S> values, const Dims& dims, V target, ConversionMode mode,
                DataOrdering ordering = kRow) {
  // The values go into one contiguous heap block so that the converter can read them through an
  // untyped pointer. For an empty list, make_unique<S[]>(0) still yields a non-null block.
  const auto elements = std::make_unique<S[]>(values.size());
  std::copy(values.begin(), values.end(), elements.get());
  // The pointer carries no type, and wellKnownTypeOf<S> supplies the source code, so S must be the
  // type actually stored.
  const void* data = elements.get();
  return arrayText(Conv::convertRawDataByType(Lumo::wellKnownTypeOf<S>, WellKnownType(target), mode, data,
                                              ArrayDimensionsView(dims), ordering));
}

template <class S>
std::string stdVector(std::vector<S> values, const Dims& dims, V target, ConversionMode mode,
                      DataOrdering ordering = kRow) {
  // The source lives on the stack and owns the moved vector. Only the converted result goes
  // through arrayText, which takes it over and releases it.
  const StdVectorVariantData<S> source(std::move(values), ArrayDimensionsView(dims), ordering);
  return arrayText(source.convertDataTo(WellKnownType(target), mode));
}

// Exercises the std::string array path. The source is made by create over the caller's buffer and
// is held by OwnedData, which releases it when the helper returns, after the result has been
// rendered.
std::string strings(const std::vector<std::string>& values, const Dims& dims, V target, ConversionMode mode) {
  const OwnedData source(VectorVariantData<std::string>::create(values.data(), values.size(),
                                                                  ArrayDimensionsView(dims), kRow));
  return arrayText(source->convertDataTo(WellKnownType(target), mode));
}

// One case: the rendered result and the text it must equal.
struct Row {
  std::string got;
  const char* expected;
};

void expectRows(const std::vector<Row>& rows) {
  // The index is streamed so that a failing row can be found in its table.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].got, rows[i].expected) << "row " << i;
}

// One extent of zero means zero elements but a one-dimensional shape, printed as [0]. An empty
// Dims instead prints as [].
const Dims kNoElements{0};
const Dims kOne{1};
// Under Checked into ComplexFloat, this maximum is shown as 1.8446744e+19.
const std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each row renders one whole conversion. A single refused element, such as the "x" in the
// TimePoint row, turns the entire result into null rather than leaving a partial array.
TEST(RawArrayConversion, RoutesGiveTheKernelsAnswers) {
  // Under Unchecked, reals are truncated, so 2.5 into int32 gives 2, and a complex source keeps
  // only its real part, giving 3 and 4 from {3, 0} and {4, 1}. Into text, Checked accepts only
  // zeros, rendered as empty strings, while UncheckedWithText formats them. An unsigned 8-bit 65
  // becomes the character A, but a 16-bit 65 becomes the digits 65. Text is parsed into numbers
  // only under UncheckedWithText, where " 2.5x" still yields 2.5 but "abc" nulls the array.
  expectRows({
      // Real sources into bool and Complex<bool>: the ordering and the extents are kept.
      {raw<std::int8_t>({0, 1, 5}, {3}, V::Bool, U, kCol), "bool col [3]: false | true | true"},
      {raw<std::int8_t>({0, 1, 5}, {3}, V::Bool, C, kCol), "null"},
      {raw<std::int32_t>({0, 1, 2, 0, 0, 9}, {2, 3}, V::ComplexBool, U),
       "complexBool row [2 3]: {false, false} | {true, false} | {true, false} | {false, false} | {false, false} | "
       "{true, false}"},
      // Text into bool, Duration and TimePoint: Checked passes only empty strings.
      {raw<ZString>({ZString(), ZString()}, {2}, V::Bool, C), "bool row [2]: false | false"},
      {raw<ZString>({ZString(), ZString()}, {2}, V::Duration, C), "duration row [2]: {0, 0} | {0, 0}"},
      {raw<ZString>({ZString(), ZString("x")}, {2}, V::TimePoint, C), "null"},
      // The same code copies in the three modes, NaN included.
      {raw<double>({kNaN, -0.0}, {2}, V::Double, T), "double row [2]: nan | -0"},
      {raw<bool>({true, false}, {2}, V::Bool, C), "bool row [2]: true | false"},
      {raw<TimePoint>({{5, 7}}, {1}, V::TimePoint, U), "timePoint row [1]: {5, 7}"},
      // Durations and time points.
      {raw<Duration>({{5, 7}}, {1}, V::TimePoint, U), "timePoint row [1]: {5, 7}"},
      {raw<TimePoint>({{5, 7}}, {1}, V::Duration, U), "null"},
      {raw<TimePoint>({{0, 0}}, {1}, V::Duration, C), "duration row [1]: {0, 0}"},
      {raw<Duration>({{0, 1}}, {1}, V::Int32, C), "null"},
      {raw<Duration>({{0, 0}, {0, 0}}, {2}, V::ComplexInt16, C), "complexInt16 row [2]: {0, 0} | {0, 0}"},
      {raw<TimePoint>({{0, 0}}, {1}, V::Bool, C), "bool row [1]: false"},
      {raw<std::int8_t>({0}, {1}, V::Duration, C), "duration row [1]: {0, 0}"},
      {raw<std::int8_t>({0}, {1}, V::TimePoint, U), "null"},
      // Numeric targets.
      {raw<double>({1.0, 2.5}, {2}, V::Int32, C), "null"},
      {raw<double>({1.0, 2.5}, {2}, V::Int32, U), "int32 row [2]: 1 | 2"},
      {raw<std::int8_t>({-1}, {1}, V::UnsignedInt8, C), "unsignedInt8 row [1]: 255"},
      {raw<std::int32_t>({-1}, {1}, V::UnsignedInt16, C), "null"},
      {raw<std::int32_t>({16777217}, {1}, V::Float, C), "float row [1]: 16777216"},
      {raw<double>({0.1}, {1}, V::Float, C), "null"},
      {raw<Complex<std::int16_t>>({{3, 0}, {4, 1}}, {2}, V::Int32, C), "null"},
      {raw<Complex<std::int16_t>>({{3, 0}, {4, 1}}, {2}, V::Int32, U), "int32 row [2]: 3 | 4"},
      {raw<Complex<std::uint64_t>>({{kMax64, 1}}, {1}, V::ComplexFloat, C), "complexFloat row [1]: {1.8446744e+19, 1}"},
      {raw<std::int16_t>({1, 2, 3, 4, 5, 6}, {2, 3}, V::Float, C, kCol), "float col [2 3]: 1 | 2 | 3 | 4 | 5 | 6"},
      // Text into numbers.
      {raw<ZString>({ZString(), ZString()}, {2}, V::Double, C), "double row [2]: 0 | 0"},
      {raw<ZString>({ZString(), ZString("7")}, {2}, V::Double, C), "null"},
      {raw<ZString>({ZString("7"), ZString(" 2.5x")}, {2}, V::Double, T), "double row [2]: 7 | 2.5"},
      {raw<ZString>({ZString("7")}, {1}, V::Double, U), "null"},
      {raw<ZString>({ZString("abc")}, {1}, V::Double, T), "null"},
      {raw<ZString>({ZString()}, {1}, V::ComplexInt8, T), "null"},
      {raw<ZString>({ZString()}, {1}, V::ComplexInt8, C), "complexInt8 row [1]: {0, 0}"},
      // Numbers, bools and the rest into text.
      {raw<std::int16_t>({0, 0}, {2}, V::String, C), "string row [2]: \"\" | \"\""},
      {raw<std::int16_t>({0, 7}, {2}, V::String, C), "null"},
      {raw<std::int16_t>({0, 7}, {2}, V::String, T), "string row [2]: \"0\" | \"7\""},
      {raw<std::uint8_t>({65}, {1}, V::String, T), "string row [1]: \"A\""},
      {raw<std::int16_t>({65}, {1}, V::String, T), "string row [1]: \"65\""},
      {raw<float>({2.0f, 0.1f, -0.0f}, {3}, V::String, T), "string row [3]: \"2.0\" | \"0.1\" | \"-0.0\""},
      {raw<double>({1e21}, {1}, V::String, T), "string row [1]: \"1e+21\""},
      {raw<bool>({true, false}, {2}, V::String, T), "string row [2]: \"true\" | \"false\""},
      {raw<bool>({true, false}, {2}, V::String, C), "null"},
      {raw<bool>({false, false}, {2}, V::String, U), "null"},
      {raw<std::complex<double>>({{1.0, 0.0}}, {1}, V::String, T), "null"},
      {raw<ZString>({ZString("ab")}, {1}, V::String, U), "string row [1]: \"ab\""},
  });
}

// Zero elements still go through route selection. int16 into Int8 under kOdd gives an empty int8
// array, yet int16 into String under UncheckedWithText and TimePoint into Duration under Checked
// both give null.
TEST(RawArrayConversion, EmptyShapes) {
  expectRows({
      // No extents: an empty array without extents, never one element.
      {raw<std::int16_t>({}, {}, V::Float, C), "float row []:"},
      {raw<std::int16_t>({}, {3, 0}, V::Bool, kOdd, kCol), "bool col [3 0]:"},
      {raw<std::int16_t>({}, {0}, V::ComplexBool, kOdd), "complexBool row [0]:"},
      {raw<std::int16_t>({}, {0}, V::Int8, kOdd), "int8 row [0]:"},
      {raw<ZString>({}, {0}, V::Int32, kOdd), "null"},
      {raw<ZString>({}, {0}, V::String, kOdd), "string row [0]:"},
      {raw<Complex<std::uint64_t>>({}, {0}, V::ComplexDouble, kOdd), "complexDouble row [0]:"},
      {raw<std::int16_t>({}, {0}, V::String, T), "null"},
      {raw<Duration>({}, {0}, V::TimePoint, C), "timePoint row [0]:"},
      {raw<TimePoint>({}, {0}, V::Duration, C), "null"},
  });
  // Text with zero elements into these four targets is null in every named mode, even though
  // Checked turns non-empty arrays of empty strings into Bool and Duration.
  for (V target : {V::Bool, V::ComplexBool, V::Duration, V::TimePoint})
    for (ConversionMode mode : {C, U, T}) EXPECT_EQ(raw<ZString>({}, {0}, target, mode), "null");
  // With no element the source is never read.
  const void* none = nullptr;
  // Both codes are String, the same-type copy route, and the result still carries its one zero
  // extent.
  EXPECT_EQ(arrayText(Conv::convertRawDataByType(WellKnownType(V::String), WellKnownType(V::String), C, none,
                                                 ArrayDimensionsView(kNoElements), kRow)),
            "string row [0]:");
}

// A mode other than 0, 1 and 2 refuses every route of a non-empty source.
TEST(RawArrayConversion, AnOddModeRefusesEveryRoute) {
  // Every element type except PropertyPath serves as a target. The sources are one-element arrays
  // of int16, of empty text and of a zero Duration.
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class D>() {
    if constexpr (!std::is_same_v<D, Lumo::PropertyPath>) {
      const V target = Lumo::wellKnownTypeOf<D>.value();
      // typeName<D>() names the target in the failure message, since all targets run inside one
      // test.
      EXPECT_EQ(raw<std::int16_t>({0}, {1}, target, ConversionMode{3}), "null") << typeName<D>();
      EXPECT_EQ(raw<ZString>({ZString()}, {1}, target, ConversionMode{3}), "null") << typeName<D>();
      EXPECT_EQ(raw<Duration>({{0, 0}}, {1}, target, ConversionMode{3}), "null") << typeName<D>();
    }
  });
}

// A copy is bit for bit (NaN payloads too), and text copies share their blocks.
TEST(RawArrayConversion, SameTypeCopiesExactly) {
  // A double NaN is built from an integer pattern with nonzero low bits. memcpy sets the bits
  // without accessing a uint64_t through a double.
  std::uint64_t payload = 0x7FF800000000BEEF;
  double nan;
  std::memcpy(&nan, &payload, sizeof nan);
  for (ConversionMode mode : {C, U, T}) {
    const void* data = &nan;
    const OwnedData copy(Conv::convertRawDataByType(WellKnownType(V::Double), WellKnownType(V::Double), mode, data,
                                                    ArrayDimensionsView(kOne), kRow));
    ASSERT_NE(copy, nullptr);
    // memcmp is used rather than ==, because NaN never compares equal to itself and the payload
    // bits must survive the copy.
    EXPECT_EQ(std::memcmp(copy->constStoredData(), &nan, sizeof nan), 0);
  }
  const ZString text("shared");
  const void* data = &text;
  const OwnedData copy(Conv::convertRawDataByType(WellKnownType(V::String), WellKnownType(V::String), U, data,
                                                  ArrayDimensionsView(kOne), kRow));
  ASSERT_NE(copy, nullptr);
  // Equal data pointers mean the copy refers to the same character block as text rather than
  // duplicating the characters. text is still alive here, so that block is valid.
  EXPECT_EQ(std::string_view(*static_cast<const ZString*>(copy->constStoredData())).data(),
            std::string_view(text).data());
}

// What throwing `Error` allocates by itself (its message); a refusal may allocate nothing else.
template <class Error>
std::size_t allocationsOfThrowing() {
  // AllocationScope counts allocations while it lives. This baseline is what the throw alone
  // costs, so a refusal can be required to cost exactly that.
  const AllocationScope scope;
  try {
    throw Error("unknown type");
  } catch (const Error&) {
  }
  return scope.allocations();
}

// The source code is resolved first; nothing is allocated before a code is refused.
TEST(RawArrayConversion, CodesAreRefusedSourceFirst) {
  // Each row holds a source code, a target code and the expected message. When both codes are bad,
  // the source's message wins: source 0x0020 with target 0x8003 gives "unknown type", while the
  // valid source 0x0005 with that same target gives "not a numeric type".
  const struct {
    std::uint16_t source, target;
    const char* message;
  } cases[] = {
      {0x0020, 0x0001, "unknown type"},       {0x0000, 0x0001, "unknown type"},
      {0x8000, 0x0001, "unknown type"},       {0x0003, 0x0020, "not a numeric type"},
      {0x4001, 0x0001, "not a numeric type"}, {0x0020, 0x8003, "unknown type"},
      {0x0005, 0x0020, "unknown type"},       {0x0005, 0x0050, "unknown type"},
      {0x0005, 0x8000, "unknown type"},       {0x0005, 0x8003, "not a numeric type"},
      {0x0005, 0x4002, "not a numeric type"}, {0x0010, 0x4003 | 0x0008, "not a numeric type"},
      {0x0030, 0x0000, "unknown type"},       {0x4003, 0x000F, "not a numeric type"},
  };
  // This gives the call a real address. Every case is expected to throw before any element is
  // read.
  const std::int64_t element = 0;
  const void* data = &element;
  // Measured once before the loop; every case must allocate exactly this much.
  const std::size_t messageOnly = allocationsOfThrowing<std::runtime_error>();
  for (const auto& c : cases) {
    const AllocationScope scope;
    try {
      // Mode 7 is not a named mode, yet the code's message still comes out, so the codes are
      // checked before the mode. OwnedData releases any result that returns unexpectedly.
      OwnedData result(Conv::convertRawDataByType(WellKnownType(c.source), WellKnownType(c.target), ConversionMode{7},
                                                  data, ArrayDimensionsView(kOne), kRow));
      ADD_FAILURE() << c.source << " -> " << c.target << ": no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message) << c.source << " -> " << c.target;
    }
    // Matching the baseline means that nothing but the exception was allocated before the refusal.
    EXPECT_EQ(scope.allocations(), messageOnly) << c.source << " -> " << c.target;
  }
}

// Extents whose product does not fit in 64 bits are refused before anything is allocated.
TEST(RawArrayConversion, AnElementCountBeyond64BitsThrowsBeforeAllocating) {
  // Each extent is 2^32 and fits on its own, but their product is 2^64, one past the largest
  // uint64_t, so forming the element count overflows.
  const Dims huge{std::uint64_t{1} << 32, std::uint64_t{1} << 32};
  // The count check comes first, so no element is read and null suffices.
  const void* none = nullptr;
  const std::size_t messageOnly = allocationsOfThrowing<std::length_error>();
  // Numeric, text and bool targets all reach the same count check.
  for (V target : {V::Double, V::String, V::Bool}) {
    const AllocationScope scope;
    EXPECT_THROW(Conv::convertRawDataByType(WellKnownType(V::Int16), WellKnownType(target), C, none,
                                            ArrayDimensionsView(huge), kRow),
                 std::length_error);
    EXPECT_EQ(scope.allocations(), messageOnly);
  }
}

// The adaptor hands the client's elements over only when they cover the shape.
TEST(RawArrayConversion, ExternalStorageShorterThanItsShapeIsRefused) {
  // Two elements sit behind a shape of three. The test changes storage.dims later, and the adaptor
  // reads the storage through its pointer on each conversion, so storage must outlive adaptor,
  // which its earlier declaration ensures.
  FakeExternalStorage<std::int32_t> storage({1, 2}, {3});
  const OwnedData adaptor(Lumo::Internal::constructVariantExternal(&storage));
  try {
    // The shape needs 3 elements but only 2 are held, so the conversion throws length_error.
    OwnedData result(adaptor->convertDataTo(WellKnownType(V::Double), U));
    ADD_FAILURE() << "no exception";
  } catch (const std::length_error& error) {
    EXPECT_STREQ(error.what(), "dimensions do not match data length");
  }
  // Shape and data now agree, so the same adaptor converts both elements.
  storage.dims = {2};
  EXPECT_EQ(arrayText(adaptor->convertDataTo(WellKnownType(V::Double), U)), "double row [2]: 1 | 2");
  storage.dims = {1};  // more storage than shape: only the shape's elements
  EXPECT_EQ(arrayText(adaptor->convertDataTo(WellKnownType(V::String), T)), "string row [1]: \"1\"");
}

TEST(StdVectorArrayConversion, FiveDirectTargetsAndTheNumericHalf) {
  // Under UncheckedWithText, int16 300 into unsignedInt8 wraps to 44 (300 - 256), and Checked
  // refuses it. int64 2^53 + 1 into double becomes 2^53 under Checked. Text into bool is parsed
  // under UncheckedWithText, where "2.5" is true and "word" is false, and is refused under
  // Unchecked. A complex source into bool or double is refused under Checked when its imaginary
  // part is nonzero, and keeps its real part under Unchecked.
  expectRows({
      {stdVector<std::int32_t>({0, 0}, {2}, V::String, C), "string row [2]: \"\" | \"\""},
      {stdVector<std::int32_t>({0, 5}, {2}, V::String, C), "null"},
      {stdVector<std::int32_t>({0, 5}, {2}, V::String, U), "null"},
      {stdVector<std::int32_t>({0, 5}, {2}, V::String, T), "string row [2]: \"0\" | \"5\""},
      {stdVector<double>({}, {0}, V::Bool, C), "bool row [0]:"},
      {stdVector<std::int8_t>({}, {0}, V::Bool, ConversionMode{3}), "bool row [0]:"},
      {stdVector<float>({-0.0f}, {1}, V::Duration, C), "duration row [1]: {0, 0}"},
      {stdVector<float>({std::numeric_limits<float>::quiet_NaN()}, {1}, V::Duration, C), "null"},
      {stdVector<ZString>({ZString(), ZString()}, {2}, V::Bool, C), "bool row [2]: false | false"},
      {stdVector<ZString>({ZString("true"), ZString("0"), ZString("2.5"), ZString("word")}, {4}, V::Bool, T),
       "bool row [4]: true | false | true | false"},
      {stdVector<ZString>({ZString("true")}, {1}, V::Bool, U), "null"},
      // The case: empty strings under Checked leave the zeros the result starts with.
      {stdVector<ZString>({ZString(), ZString()}, {2}, V::Int32, C), "int32 row [2]: 0 | 0"},
      {stdVector<Complex<std::int16_t>>({{1, 0}}, {1}, V::Bool, C), "bool row [1]: true"},
      {stdVector<Complex<std::int16_t>>({{1, 1}}, {1}, V::Bool, C), "null"},
      {stdVector<Complex<std::int16_t>>({{1, 1}}, {1}, V::Bool, U), "bool row [1]: true"},
      {stdVector<Complex<std::int8_t>>({{3, 4}}, {1}, V::Double, C), "null"},
      {stdVector<Complex<std::int8_t>>({{3, 4}}, {1}, V::Double, U), "double row [1]: 3"},
      {stdVector<std::int16_t>({1, 300}, {2}, V::UnsignedInt8, C), "null"},
      {stdVector<std::int16_t>({1, 300}, {2}, V::UnsignedInt8, T), "unsignedInt8 row [2]: 1 | 44"},
      {stdVector<std::int16_t>({1, 300}, {2}, V::Int16, kOdd), "null"},
      {stdVector<std::int8_t>({-1}, {1}, V::UnsignedInt16, C), "unsignedInt16 row [1]: 65535"},
      {stdVector<std::int64_t>({9007199254740993}, {1}, V::Double, C), "double row [1]: 9007199254740992"},
      {stdVector<std::int16_t>({1, 0, 1, 0, 0, 1}, {2, 3}, V::Bool, U, kCol),
       "bool col [2 3]: true | false | true | false | false | true"},
      // Durations and time points, real targets through their own converter included.
      {stdVector<Duration>({{5, 7}}, {1}, V::TimePoint, U), "timePoint row [1]: {5, 7}"},
      {stdVector<Duration>({{5, 7}}, {1}, V::TimePoint, C), "null"},
      {stdVector<Duration>({}, {0}, V::TimePoint, C), "timePoint row [0]:"},
      {stdVector<TimePoint>({}, {0}, V::Duration, C), "null"},
      {stdVector<Duration>({{0, 0}, {0, 0}}, {2}, V::Bool, C), "bool row [2]: false | false"},
      {stdVector<TimePoint>({{0, 0}}, {1}, V::UnsignedInt64, C, kCol), "unsignedInt64 col [1]: 0"},
      {stdVector<TimePoint>({{0, 0}}, {1}, V::ComplexDouble, C), "complexDouble row [1]: {0, 0}"},
      {stdVector<TimePoint>({{0, 0}}, {1}, V::Double, U), "null"},
  });
  // Empty double arrays into String, Duration and TimePoint are null in every named mode, while a
  // non-empty float -0.0 into Duration converts under Checked.
  for (V target : {V::String, V::Duration, V::TimePoint})
    for (ConversionMode mode : {C, U, T}) EXPECT_EQ(stdVector<double>({}, {0}, target, mode), "null");
}

// A source shrunk in place keeps slots beyond its shape: they are neither read nor given room.
TEST(StdVectorArrayConversion, OnlyTheElementsOfTheShapeConvert) {
  // Three elements are shrunk to a shape of two without reallocating, so the 300 stays in the
  // third slot. Because 300 would fail Checked into Int8, the success shows that this slot is
  // never read.
  const Dims three{3}, two{2};
  StdVectorVariantData<std::int32_t> source({1, 2, 300}, ArrayDimensionsView(three), kRow);
  const Dims shorter{2};
  source.reshapeNoRealloc(ArrayDimensionsView(shorter));
  EXPECT_EQ(arrayText(source.convertDataTo(WellKnownType(V::Int8), C)), "int8 row [2]: 1 | 2");
  EXPECT_EQ(arrayText(source.convertDataTo(WellKnownType(V::String), T)), "string row [2]: \"1\" | \"2\"");
  StdVectorVariantData<Duration> times({{0, 0}, {9, 9}}, ArrayDimensionsView(two), kRow);
  const Dims one{1};
  // After reshaping, only the first Duration, {0, 0}, lies inside the shape, and each result holds
  // one element.
  times.reshapeNoRealloc(ArrayDimensionsView(one));
  EXPECT_EQ(arrayText(times.convertDataTo(WellKnownType(V::Float), C)), "float row [1]: 0");
  EXPECT_EQ(arrayText(times.convertDataTo(WellKnownType(V::Bool), C)), "bool row [1]: false");
}

TEST(StdVectorArrayConversion, CodesWithoutTypeThrow) {
  // The source lives on the stack. After every refused code, its count stays 1 and its element
  // stays unchanged, so a refusal leaves the source as it was.
  const StdVectorVariantData<std::int16_t> source({1}, ArrayDimensionsView(kOne), kRow);
  const struct {
    std::uint16_t code;
    const char* message;
  } cases[] = {{0x0000, "unknown type"}, {0x0020, "unknown type"}, {0x0003, "not a numeric type"},
               {0x4001, "not a numeric type"}, {0x8003, "not a numeric type"}};
  for (const auto& c : cases) {
    // Under Checked and the invalid kOdd alike, the code's message comes out, so the code is
    // checked before the mode.
    for (ConversionMode mode : {C, kOdd}) {
      try {
        OwnedData result(source.convertDataTo(WellKnownType(c.code), mode));
        ADD_FAILURE() << c.code << ": no exception";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), c.message) << c.code;
      }
    }
  }
  EXPECT_EQ(source.referenceCount(), 1u);
  EXPECT_EQ(source.elementVector(), std::vector<std::int16_t>{1});
}

TEST(StringArrayConversion, TextCopiesOutsideCheckedAndOnlyEmptyStringsPassChecked) {
  // The std::string path copies text under Unchecked and UncheckedWithText, and under Checked
  // passes only empty strings. It does not parse text, so "1" into Double and "true" into Bool are
  // null even under UncheckedWithText, unlike the ZString rows. Zero elements convert into String
  // under kOdd but give null into Int32 or Bool.
  expectRows({
      {strings({"ab"}, {1}, V::String, C), "null"},
      {strings({"ab"}, {1}, V::String, U), "string row [1]: \"ab\""},
      {strings({"ab", ""}, {2}, V::String, T), "string row [2]: \"ab\" | \"\""},
      {strings({"", ""}, {2}, V::String, C), "string row [2]: \"\" | \"\""},
      {strings({"", ""}, {2}, V::Int32, C), "int32 row [2]: 0 | 0"},
      {strings({"", ""}, {2}, V::ComplexFloat, C), "complexFloat row [2]: {0, 0} | {0, 0}"},
      {strings({"", ""}, {2}, V::Bool, C), "bool row [2]: false | false"},
      {strings({""}, {1}, V::Duration, C), "duration row [1]: {0, 0}"},
      {strings({"1"}, {1}, V::Double, T), "null"},
      {strings({"true"}, {1}, V::Bool, T), "null"},
      {strings({""}, {1}, V::TimePoint, U), "null"},
      {strings({}, {0}, V::String, kOdd), "string row [0]:"},
      {strings({}, {0}, V::Int32, C), "null"},
      {strings({}, {0}, V::Bool, C), "null"},
  });
  // This zero-element source is built from a null buffer. The bad codes still throw, so codes are
  // checked even when no element exists.
  const OwnedData source(VectorVariantData<std::string>::create(nullptr, 0, ArrayDimensionsView(kNoElements), kRow));
  for (auto [code, message] : {std::pair{0x0000, "unknown type"}, std::pair{0x0020, "unknown type"},
                               std::pair{0x0003, "not a numeric type"}}) {
    try {
      OwnedData result(source->convertDataTo(WellKnownType(std::uint16_t(code)), C));
      ADD_FAILURE() << code << ": no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), message) << code;
    }
  }
}

}  // namespace
