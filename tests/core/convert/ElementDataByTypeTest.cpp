/*
 * Tests the dispatchers that map a WellKnownType code to its element type and then build, copy,
 * reshape, reorder or compare element storage of that type. The first two tests cover every code.
 * Every element type except PropertyPath must give an empty row-major vector with one reference.
 * Codes with no element type, or with no numeric type, must throw the expected runtime_error
 * message from each entry point. The remaining tests trace single cases through ZVariant, which
 * exposes the result's type, shape, ordering and stored elements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/convert/ElementDataByType.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"
#include "tests/support/AllocationCounter.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Dims = std::vector<std::uint64_t>;

namespace {

// Builds a WellKnownType from a raw value, so that the tables of raw codes below can be passed to
// the dispatchers.
WellKnownType code(std::uint16_t c) { return WellKnownType(c); }

Dims shapeOf(const IVariantData& data) {
  // Copies the dimensions view into a vector, so that EXPECT_EQ can compare a shape with a Dims
  // literal and print both on failure.
  const ArrayDimensionsView dims = data.dimensions();
  return Dims(dims.begin(), dims.end());
}

// Expects `call` to throw std::runtime_error with `message`.
template <class F>
void expectRefused(F&& call, const char* message) {
  // A call that returns normally is a failure; a runtime_error must carry exactly `message`, and
  // any other exception escapes to gtest, which reports it as a failure.
  try {
    call();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

// Raw codes that every dispatcher must refuse with "unknown type".
const std::uint16_t kUnknown[] = {0x0000, 0x0020, 0x8000, 0x0050, 0x4000};
// Raw codes that every dispatcher must refuse with "not a numeric type".
const std::uint16_t kNotNumeric[] = {0x0003, 0x8003, 0x4001, 0x4002, 0x0008, 0x000F, 0x0014};

TEST(ElementDataByType, EmptyVectorForEveryCode) {
  // forEachType calls the generic lambda once for each type in ElementTypes; the if constexpr
  // keeps PropertyPath out, so no empty vector of it is built.
  forEachType(ElementTypes{}, [&]<class T>() {
    if constexpr (!std::is_same_v<T, PropertyPath>) {
      ZVariant v(constructEmptyVectorByType(wellKnownTypeOf<T>));
      // Checks through typeid that the dispatcher maps the code from wellKnownTypeOf<T> back to T
      // itself.
      EXPECT_EQ(*v.typeInfo(), typeid(T));
      EXPECT_EQ(v.numberAllocatedElements(), 0u);
      EXPECT_EQ(v.dimensions().count, 0u);
      EXPECT_EQ(v.dataOrdering(), DataOrdering::RowMajor);
      // A count of 1 means the ZVariant holds the only reference to the new data.
      EXPECT_EQ(static_cast<IVariantDataRefCounted*>(v.data)->referenceCount(), 1u);
    }
  });
}

TEST(ElementDataByType, CodesWithoutElementTypeAreRefusedByEveryOperation) {
  // Valid one-element arguments shared by every call, so that the code is the only thing wrong in
  // each call.
  const double value = 1;
  const void* data = &value;
  const std::size_t one = 1;
  const Dims shape = {1};
  const ArrayDimensionsView dims = shape;
  const DataOrdering row = DataOrdering::RowMajor;
  ZVariant source(2.0);
  // Captures `c` by value because the returned closures run after `all` has returned; the other
  // captures are locals of the test, which outlive the loops.
  auto all = [&](WellKnownType c) {
    return std::vector<std::function<void()>>{
        [&, c] { constructEmptyVectorByType(c); },
        [&, c] { constructScalarByType(c, data); },
        [&, c] { constructVectorFromDataByType(c, data, one, dims, row); },
        [&, c] { copyVectorFromDataByType(c, data, one, dims, row); },
        [&, c] { constructEmptyVectorWithDimensionsByType(c, dims, row); },
        [&, c] { reshapeToVectorByType(c, *source.data, dims, row); },
        [&, c] { areStoredElementsEqualByType(c, data, data, one); },
        [&, c] { areStoredElementsIdenticalByType(c, data, data, one); },
    };
  };
  for (std::uint16_t c : kUnknown) {
    SCOPED_TRACE(c);
    // Each of the eight closures must throw, and each must give the same message.
    for (auto& call : all(code(c))) expectRefused(call, "unknown type");
  }
  for (std::uint16_t c : kNotNumeric) {
    SCOPED_TRACE(c);
    for (auto& call : all(code(c))) expectRefused(call, "not a numeric type");
  }
  // The numeric halves refuse bool and Complex<bool> as well.
  for (std::uint16_t c : {0x4003, 0xC003, 0x0010}) {
    expectRefused([&] { constructEmptyNumericVectorByType(code(c)); }, "not a numeric type");
    expectRefused([&] { constructNumericVectorCopyByType(code(c), data, one, dims, row); }, "not a numeric type");
    // The same variant serves as both source and target, because the code must be refused whatever
    // data is passed.
    expectRefused([&] { reorderDataByType<void>(code(c), source.data, source.data); }, "not a numeric type");
  }
}

TEST(ElementDataByType, ScalarCopiesKeepBytesAndShareStrings) {
  // The Bool byte is 2 rather than 1, so the checks below show the stored byte is kept as given
  // through construction, clone, buffer copy, variant copy and move.
  const unsigned char two = 2;
  ZVariant flag(constructScalarByType(WellKnownTypeValue::Bool, &two));
  EXPECT_EQ(*static_cast<const unsigned char*>(flag.constStoredData()), 2);
  // A scalar built by constructScalarByType lives outside the variant's buffer.
  EXPECT_FALSE(flag.holdsDataInBuffer());
  ZVariant cloned(static_cast<IVariantDataRefCounted*>(flag.data)->clone());
  EXPECT_EQ(*static_cast<const unsigned char*>(cloned.constStoredData()), 2);
  ZVariant inBuffer;  // holds the static null data, which needs no release
  // copyConstructVariantScalar builds the copy inside inBuffer's own buffer, given its size, and
  // the returned pointer replaces the null data.
  inBuffer.data = copyConstructVariantScalar(inBuffer.buffer, sizeof inBuffer.buffer, flag);
  ASSERT_TRUE(inBuffer.holdsDataInBuffer());
  // Copying and then moving a variant whose data sits in its buffer must carry the byte along both
  // times.
  ZVariant copied(inBuffer);
  const ZVariant moved(std::move(copied));
  EXPECT_EQ(*static_cast<const unsigned char*>(moved.constStoredData()), 2);

  const ZString text(std::string("shared"));
  const void* p = &text;
  ZVariant s(constructScalarByType(WellKnownTypeValue::String, p));
  // Equal data pointers show that the scalar shares the character block of `text` instead of
  // copying it.
  EXPECT_EQ(static_cast<const ZString*>(s.constStoredData())->data(), text.data());

  const Duration d{5, 6};
  ZVariant duration(constructNumericScalarByType(WellKnownTypeValue::Float, &d));  // reads a float's bytes
  // Only the resulting type is checked; the value is whatever the Duration's leading bytes make as
  // a float.
  EXPECT_EQ(duration.wellKnownDataType(), WellKnownType(WellKnownTypeValue::Float));
}

TEST(ElementDataByType, VectorFromDataResolvesAnEmptyShape) {
  const std::int32_t values[] = {1, 2, 3, 4, 5, 6};
  const std::size_t five = 5, six = 6, none = 0;
  const Dims noShape, twoByTwo = {2, 2};
  // With an empty shape and a count of 5, the dimensions become {5}, and the requested ColumnMajor
  // ordering is kept.
  ZVariant v(constructVectorFromDataByType(WellKnownTypeValue::Int32, values, five, noShape,
                                           DataOrdering::ColumnMajor));
  EXPECT_EQ(shapeOf(*v.data), (Dims{5}));
  EXPECT_EQ(v.dataOrdering(), DataOrdering::ColumnMajor);
  ZVariant empty(constructVectorFromDataByType(WellKnownTypeValue::Int32, values, none, noShape,
                                               DataOrdering::RowMajor));
  EXPECT_EQ(empty.dimensions().count, 0u);
  // A count of 6 against a 2x2 shape, which holds 4 elements, throws length_error.
  EXPECT_THROW(constructVectorFromDataByType(WellKnownTypeValue::Int32, values, six, twoByTwo,
                                             DataOrdering::RowMajor),
               std::length_error);
  // Unlike constructVectorFromDataByType, the numeric copy does not turn an empty shape into
  // {count}: 5 elements against an empty shape throw length_error.
  EXPECT_THROW(constructNumericVectorCopyByType(WellKnownTypeValue::Int32, values, five, noShape,
                                                DataOrdering::RowMajor),
               std::length_error);
}

TEST(ElementDataByType, EmptyVectorWithDimensionsStartsZero) {
  const Dims shape = {2, 3}, none;
  ZVariant v(constructEmptyVectorWithDimensionsByType(WellKnownTypeValue::Duration, shape, DataOrdering::ColumnMajor));
  // Shape {2, 3} allocates 2 * 3 = 6 elements, and each must read as Duration{0, 0}.
  ASSERT_EQ(v.numberAllocatedElements(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<const Duration*>(v.constStoredData())[i], (Duration{0, 0}));
  EXPECT_EQ(v.dataOrdering(), DataOrdering::ColumnMajor);
  // An empty shape allocates no elements at all.
  ZVariant empty(constructEmptyNumericVectorWithDimensionsByType(WellKnownTypeValue::Double, none, DataOrdering::RowMajor));
  EXPECT_EQ(empty.numberAllocatedElements(), 0u);
}

TEST(ElementDataByType, ReshapeCopiesTheFirstStoredElements) {
  const std::int16_t values[] = {1, 2, 3, 4, 5, 6};
  const std::size_t six = 6;
  const Dims noShape;
  ZVariant source(constructVectorFromDataByType(WellKnownTypeValue::Int16, values, six, noShape, DataOrdering::RowMajor));
  const struct {
    Dims shape;
    std::vector<std::int16_t> expected;
  } cases[] = {{{2, 5}, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0}}, {{4}, {1, 2, 3, 4}}, {{}, {}}};
  for (const auto& c : cases) {
    ZVariant r(reshapeToVectorByType(WellKnownTypeValue::Int16, *source.data, c.shape, DataOrdering::RowMajor));
    const auto* first = static_cast<const std::int16_t*>(r.constStoredData());
    EXPECT_EQ(std::vector<std::int16_t>(first, first + r.numberAllocatedElements()), c.expected);
    EXPECT_EQ(shapeOf(*r.data), c.shape);
  }
}

TEST(ElementDataByType, ReorderFillsTheTargetForNumericCodes) {
  const double values[] = {0, 1, 2, 3, 4, 5};
  const std::size_t six = 6;
  const Dims shape = {2, 3};
  ZVariant source(constructVectorFromDataByType(WellKnownTypeValue::Double, values, six, shape, DataOrdering::RowMajor));
  ZVariant target(constructEmptyVectorWithDimensionsByType(WellKnownTypeValue::Double, shape, DataOrdering::ColumnMajor));
  reorderDataByType<void>(WellKnownTypeValue::Double, source.data, target.data);
  const auto* out = static_cast<const double*>(target.constStoredData());
  // The source is row-major 2x3: rows {0, 1, 2} and {3, 4, 5}; column-major order lists the
  // columns {0, 3}, {1, 4} and {2, 5}, giving {0, 3, 1, 4, 2, 5}.
  EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{0, 3, 1, 4, 2, 5}));
}

TEST(ElementDataByType, StoredElementsCompareByTheRuleOfTheirKind) {
  // Each case is a captureless lambda converted to a function pointer, so that cases of different
  // element types fit in one table.
  const struct {
    const char* name;
    bool expected;
    bool (*compare)();
  } cases[] = {
      {"NaN", false, [] {
         const double a[] = {std::nan("")}, b[] = {std::nan("")};
         return areStoredElementsEqualByType(WellKnownTypeValue::Double, a, b, 1);
       }},
      {"signed zeros", true, [] {
         const double a[] = {0.0}, b[] = {-0.0};
         return areStoredElementsEqualByType(WellKnownTypeValue::Double, a, b, 1);
       }},
      {"doubles", true, [] {
         const double a[] = {1.5, 2.0}, b[] = {1.5, 2.0};
         return areStoredElementsIdenticalByType(WellKnownTypeValue::Double, a, b, 2);
       }},
      {"complex NaN part", false, [] {
         const std::complex<double> a[] = {{1, std::nan("")}}, b[] = {{1, std::nan("")}};
         return areStoredNumericElementsEqualByType(WellKnownTypeValue::ComplexDouble, a, b, 1);
       }},
      {"strings in other blocks", true, [] {
         // Strings compare by content, so equal text in separate blocks is equal, and a default
         // ZString equals one built from an empty std::string.
         const ZString a[] = {ZString(std::string("ab")), ZString()};
         const ZString b[] = {ZString(std::string("ab")), ZString(std::string())};
         return areStoredElementsEqualByType(WellKnownTypeValue::String, a, b, 2);
       }},
      {"string prefix", false, [] {
         const ZString a[] = {ZString(std::string("ab"))}, b[] = {ZString(std::string("abc"))};
         return areStoredElementsEqualByType(WellKnownTypeValue::String, a, b, 1);
       }},
      {"duration fraction", false, [] {
         const Duration a[] = {{1, 2}}, b[] = {{1, 3}};
         return areStoredElementsEqualByType(WellKnownTypeValue::Duration, a, b, 1);
       }},
      {"bool bytes", false, [] {
         // Bool elements compare by stored byte, so 1 and 2 differ even though both are nonzero.
         const unsigned char a[] = {1, 1}, b[] = {1, 2};
         return areStoredElementsEqualByType(WellKnownTypeValue::Bool, a, b, 2);
       }},
      {"complex bool imaginary", false, [] {
         // One ComplexBool element spans two bytes, and the imaginary byte alone makes the pair
         // differ.
         const unsigned char a[] = {1, 0}, b[] = {1, 1};
         return areStoredElementsEqualByType(WellKnownTypeValue::ComplexBool, a, b, 1);
       }},
      {"int64", true, [] {
         const std::int64_t a[] = {-1, 7}, b[] = {-1, 7};
         return areStoredNumericElementsIdenticalByType(WellKnownTypeValue::Int64, a, b, 2);
       }},
      {"count 0, null pointers", true, [] {
         // With a count of 0 the result is true and the null pointers are accepted.
         return areStoredElementsEqualByType(WellKnownTypeValue::String, nullptr, nullptr, 0);
       }},
  };
  // The case name is streamed so that a failure identifies which comparison broke.
  for (const auto& c : cases) EXPECT_EQ(c.compare(), c.expected) << c.name;
}

}  // namespace
