/*
 * Exercises VectorVariantData, the array storage behind ZVariant, from creation through cloning,
 * conversion, the exported construction factories, in-place and copying reshapes, and reordering
 * between row- and column-major layouts. Allocation counts come from AllocationScope and are
 * compared against the cost of a bare throw, so a refused size or shape is shown to fail before
 * any storage is allocated. The helpers read shapes and raw stored slots directly, so checks see
 * every allocated element and not only the ones inside the current shape. ZString elements are
 * compared by their data pointer to show when text blocks are shared rather than copied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/PropertyPath.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"
#include "tests/core/variant/VariantTestValues.h"
#include "tests/support/AllocationCounter.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Morvane::Test::AllocationScope;
using Morvane::Test::forEachScalarType;
using Morvane::Test::sampleValue;
using Morvane::Test::textAt;
using Dims = std::vector<std::uint64_t>;

namespace {

// What throwing one standard exception with a message allocates by itself.
std::size_t allocationsOfAThrow() {
  // Measures the allocations one throw of a length_error with this message makes, as the baseline
  // that refusal results are compared with.
  AllocationScope scope;
  try {
    throw std::length_error("dimensions do not match data length");
  } catch (const std::length_error&) {
  }
  return scope.allocations();
}

// Runs a call that must throw std::length_error; returns what it allocated up to the throw
// (the exception's own message included) and the message.
template <class F>
std::pair<std::size_t, std::string> refusal(F&& call) {
  // The scope starts before the call, so the count covers everything the call allocated plus the
  // exception object itself.
  AllocationScope scope;
  try {
    call();
  } catch (const std::length_error& e) {
    // The count is read before e.what() is copied into the returned std::string, because that copy
    // would allocate too.
    const std::size_t allocations = scope.allocations();
    return {allocations, e.what()};
  }
  // A call that returns normally gives count 0 and a fixed text, so any check on the message or
  // count fails visibly.
  return {0, "no exception"};
}

// A view of a shape that lives until the end of the full expression.
ArrayDimensionsView dimsOf(const Dims& dims) { return dims; }

// Copies the view into an owning vector so it can be compared with Dims and kept after the data is
// gone.
Dims shapeOf(const IVariantData& data) {
  const ArrayDimensionsView dims = data.dimensions();
  return Dims(dims.begin(), dims.end());
}

// Reads every allocated slot, not just the product of the current shape. After an in-place reshape
// from 6 to {4}, this still returns all 6 values.
template <class T>
std::vector<T> elementsOf(const IVariantData& data) {
  const T* first = static_cast<const T*>(data.constStoredData());
  return std::vector<T>(first, first + data.numberAllocatedElements());
}

std::vector<ZString> strings(std::initializer_list<const char*> texts) {
  std::vector<ZString> result;
  for (const char* t : texts) result.emplace_back(std::string(t));  // each owns a block
  return result;
}

// A ZString counts as empty by its size. Every other type must be all zero bytes, padding
// included.
template <class T>
bool isZeroOrEmpty(const T& value) {
  if constexpr (std::is_same_v<T, ZString>) {
    return value.size() == 0;
  } else {
    unsigned char zero[sizeof(T)] = {};
    return std::memcmp(&value, zero, sizeof(T)) == 0;
  }
}

// An empty shape gives zero extents and zero elements. A shape with a zero extent, such as {3, 0,
// 2}, also gives zero elements but keeps its three extents and its ordering.
TEST(VectorVariantData, CreateCountsElementsFromTheShape) {
  ZVariant none(VectorVariantData<double>::create({}, DataOrdering::RowMajor));
  EXPECT_EQ(none.numberAllocatedElements(), 0u);
  EXPECT_EQ(none.dimensions().count, 0u);
  const Dims withZero = {3, 0, 2};
  ZVariant zero(VectorVariantData<int32_t>::create(withZero, DataOrdering::ColumnMajor));
  EXPECT_EQ(zero.numberAllocatedElements(), 0u);
  EXPECT_EQ(shapeOf(*zero.data), withZero);
  EXPECT_EQ(zero.dataOrdering(), DataOrdering::ColumnMajor);
  EXPECT_FALSE(zero.isScalarStorage());
}

// Nothing a builder leaves unwritten is ever visible: every slot starts zero or empty.
TEST(VectorVariantData, CreateStartsEverySlotZeroOrEmpty) {
  // Runs once per element type, PropertyPath excluded, and checks type tags, the absence of a
  // custom comparator, alignment and zero slots for a 2x3 array.
  forEachScalarType([]<class T>() {
    SCOPED_TRACE(typeid(T).name());
    const Dims shape = {2, 3};
    ZVariant v(VectorVariantData<T>::create(shape, DataOrdering::RowMajor));
    EXPECT_EQ(v.wellKnownDataType(), wellKnownTypeOf<T>);
    EXPECT_EQ(*v.typeInfo(), typeid(T));
    EXPECT_EQ(v.data->customTypeComparator(), nullptr);
    ASSERT_EQ(v.numberAllocatedElements(), 6u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.constStoredData()) % alignof(T), 0u);
    const T* slots = static_cast<const T*>(v.constStoredData());
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(isZeroOrEmpty(slots[i])) << i;
  });
}

// Two allocations for 1000 doubles: one block holds the object and its elements together, and one
// holds the shape.
TEST(VectorVariantData, OneAllocationForObjectAndElementsPlusTheShape) {
  const Dims shape = {1000};
  AllocationScope scope;
  VectorVariantData<double>* v = VectorVariantData<double>::create(shape, DataOrdering::RowMajor);
  EXPECT_EQ(scope.allocations(), 2u);
  // No ZVariant owns the raw pointer, so it must be released by hand.
  v->destruct();
}

// {2^32, 2^32} overflows a 64-bit element count, and {2^60} of 16-byte complex doubles overflows
// the byte count. Both are refused while allocating no more than a throw does. In zeroWins the
// product of the first two extents overflows, but the zero extent makes the count 0 and the shape
// is accepted.
TEST(VectorVariantData, SizesThatDoNotFitAreRefusedBeforeAllocating) {
  const Dims tooMany = {1ull << 32, 1ull << 32};
  const Dims tooManyBytes = {1ull << 60};
  const Dims zeroWins = {1ull << 40, 1ull << 40, 0};
  EXPECT_EQ(refusal([&] { VectorVariantData<int8_t>::create(tooMany, DataOrdering::RowMajor); }).first,
            allocationsOfAThrow());
  EXPECT_EQ(refusal([&] {
              VectorVariantData<std::complex<double>>::create(tooManyBytes, DataOrdering::RowMajor);
            }).first,
            allocationsOfAThrow());
  ZVariant empty(VectorVariantData<double>::create(zeroWins, DataOrdering::RowMajor));
  EXPECT_EQ(empty.numberAllocatedElements(), 0u);
}

// After reducing {2, 3} to {2, 2} in place, the storage still has 6 slots. The clone copies all 6
// along with the reduced shape and the ordering. copy() adds a second share to source, and the
// clone leaves that count at 2 while starting at 1 itself, so source needs two destruct calls.
TEST(VectorVariantData, CloneCopiesAllStoredSlotsAndTheCurrentShape) {
  const double values[] = {1, 2, 3, 4, 5, 6};
  const Dims shape = {2, 3}, reduced = {2, 2};
  VectorVariantData<double>* source = VectorVariantData<double>::create(values, 6, shape, DataOrdering::ColumnMajor);
  source->reshapeNoRealloc(reduced);
  source->copy();
  ZVariant clone(source->clone());
  EXPECT_EQ(source->referenceCount(), 2u);
  EXPECT_EQ(static_cast<IVariantDataRefCounted*>(clone.data)->referenceCount(), 1u);
  EXPECT_EQ(shapeOf(*clone.data), reduced);
  EXPECT_EQ(clone.numberAllocatedElements(), 6u);
  EXPECT_EQ(clone.dataOrdering(), DataOrdering::ColumnMajor);
  EXPECT_EQ(elementsOf<double>(*clone.data), elementsOf<double>(*source));
  source->destruct();
  source->destruct();
}

// std::string arrays report CustomType and carry a comparator taking two element pointers and a
// count. A count of 0 compares nothing and returns true even for unequal inputs.
TEST(VectorVariantData, StdStringArraysShareTheCustomCodeAndCompareByText) {
  const Dims shape = {2};
  ZVariant a(VectorVariantData<std::string>::create(shape, DataOrdering::RowMajor));
  EXPECT_EQ(a.wellKnownDataType(), WellKnownType(WellKnownTypeValue::CustomType));
  EXPECT_EQ(*a.typeInfo(), typeid(std::string));
  const CustomTypeComparator* compare = a.data->customTypeComparator();
  ASSERT_NE(compare, nullptr);
  auto* slots = static_cast<std::string*>(a.mutableStoredData());
  slots[0] = "ab";
  slots[1] = "cd";
  const std::string same[] = {"ab", "cd"}, otherChar[] = {"ab", "ce"}, otherLength[] = {"ab", "cde"};
  EXPECT_TRUE((*compare)(slots, same, 2));
  EXPECT_FALSE((*compare)(slots, otherChar, 2));
  EXPECT_FALSE((*compare)(slots, otherLength, 2));
  EXPECT_TRUE((*compare)(slots, otherChar, 0));
}

// Converting to its own type copies only the 4 elements of the reduced shape. Mode value 7 yields
// nullptr for a non-empty array but still returns data for an empty one, and type value 0x50
// throws runtime_error.
TEST(VectorVariantData, ConvertsToItsOwnTypeOnlyTheElementsOfTheShape) {
  const int32_t values[] = {1, 2, 3, 4, 5, 6};
  const Dims shape = {6}, reduced = {4};
  ZVariant v(VectorVariantData<int32_t>::create(values, 6, shape, DataOrdering::RowMajor));
  v.data->reshapeNoRealloc(reduced);
  ZVariant same(v.data->convertDataTo(WellKnownTypeValue::Int32, ConversionMode::Checked));
  EXPECT_EQ(elementsOf<int32_t>(*same.data), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(shapeOf(*same.data), reduced);
  EXPECT_EQ(v.data->convertDataTo(WellKnownTypeValue::Int32, ConversionMode{7}), nullptr);
  ZVariant empty(VectorVariantData<int32_t>::create({}, DataOrdering::RowMajor));
  ZVariant emptyCopy(empty.data->convertDataTo(WellKnownTypeValue::Int32, ConversionMode{7}));
  EXPECT_NE(emptyCopy.data, nullptr);
  EXPECT_THROW(v.data->convertDataTo(WellKnownType(uint16_t{0x50}), ConversionMode::Checked), std::runtime_error);
}

// ---- construction from data and the exported factories ---------------------------------

struct FromDataCase {
  const char* name;
  std::size_t count;
  Dims shape;
  // Only read when mismatch is false.
  Dims expectedShape;  // ignored when a mismatch is expected
  bool mismatch;
};

// An empty shape resolves to {count}, except that a count of 0 gives no extents at all. An
// explicit shape must multiply out to count: five values for 2x3, or none for {2}, throw
// length_error with the shown message and allocate nothing beyond the throw.
TEST(VectorVariantData, WithDataFactoryResolvesOrRefusesTheShape) {
  const double values[] = {1, 2, 3, 4, 5, 6};
  const FromDataCase cases[] = {
      {"five, no shape", 5, {}, {5}, false},
      {"none, no shape", 0, {}, {}, false},
      {"six, 2x3", 6, {2, 3}, {2, 3}, false},
      {"five, 2x3", 5, {2, 3}, {}, true},
      {"none, {0}", 0, {0}, {0}, false},
      {"none, {2}", 0, {2}, {}, true},
  };
  for (const FromDataCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mismatch) {
      const auto [allocations, message] = refusal([&] {
        constructVariantVectorWithDataWithDimsUnresolved<double>(values, c.count, c.shape, DataOrdering::RowMajor);
      });
      EXPECT_EQ(message, "dimensions do not match data length");
      EXPECT_EQ(allocations, allocationsOfAThrow());
      continue;
    }
    // Successful cases use ColumnMajor so the test can check that the given ordering is kept.
    ZVariant v(constructVariantVectorWithDataWithDimsUnresolved<double>(values, c.count, c.shape,
                                                                        DataOrdering::ColumnMajor));
    EXPECT_EQ(shapeOf(*v.data), c.expectedShape);
    EXPECT_EQ(v.dataOrdering(), DataOrdering::ColumnMajor);
    EXPECT_EQ(elementsOf<double>(*v.data), std::vector<double>(values, values + c.count));
  }
}

// The bool bytes are kept as given, so the byte 2 stays 2. The ZString elements keep the source's
// text blocks: the first element has the same data pointer, and both texts remain readable after
// the source vector is cleared.
TEST(VectorVariantData, WithDataCopiesBoolBytesAndSharesStrings) {
  const unsigned char bytes[] = {0, 1, 2};
  ZVariant flags(constructVariantVectorWithDataWithDimsUnresolved<bool>(bytes, 3, {}, DataOrdering::RowMajor));
  EXPECT_EQ(std::memcmp(flags.constStoredData(), bytes, 3), 0);

  std::vector<ZString> texts = strings({"one", "two"});
  const char* firstText = texts[0].data();
  ZVariant v(constructVariantVectorWithDataWithDimsUnresolved<ZString>(texts.data(), 2, {}, DataOrdering::RowMajor));
  EXPECT_EQ(static_cast<const ZString*>(v.constStoredData())[0].data(), firstText);
  texts.clear();
  EXPECT_EQ(textAt(v.constStoredData()), "one");
  EXPECT_EQ(textAt(static_cast<const ZString*>(v.constStoredData()) + 1), "two");
}

// An empty shape gives no elements, and {2, 3} gives six value-initialised Complex<int16_t>.
TEST(VectorVariantData, WithoutDataFactoryGivesZeroElementsOfTheShape) {
  ZVariant none(constructVariantVectorWithoutDataWithDimsUnresolved<Duration>({}, DataOrdering::RowMajor));
  EXPECT_EQ(none.numberAllocatedElements(), 0u);
  const Dims shape = {2, 3};
  ZVariant v(constructVariantVectorWithoutDataWithDimsUnresolved<Complex<int16_t>>(shape, DataOrdering::RowMajor));
  EXPECT_EQ(elementsOf<Complex<int16_t>>(*v.data), std::vector<Complex<int16_t>>(6));
}

// The first stored elements are copied in storage order: four Durations into 2x3 leave the last
// two zero, and six strings into 2x2 keep only "a" to "d", sharing the source blocks.
TEST(VectorVariantData, FilledCopyTakesTheFirstStoredElements) {
  const Duration durations[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  const Dims four = {4}, twoByThree = {2, 3}, twoByTwo = {2, 2};
  ZVariant source(VectorVariantData<Duration>::create(durations, 4, four, DataOrdering::RowMajor));
  ZVariant grown(VectorVariantData<Duration>::createFilledFrom(*source.data, twoByThree, DataOrdering::RowMajor));
  EXPECT_EQ(elementsOf<Duration>(*grown.data),
            (std::vector<Duration>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 0}, {0, 0}}));

  std::vector<ZString> texts = strings({"a", "b", "c", "d", "e", "f"});
  // dimsOf keeps the braced shape alive until the end of this full expression, which is as long as
  // create needs it.
  ZVariant strs(VectorVariantData<ZString>::create(texts.data(), 6, dimsOf({6}), DataOrdering::RowMajor));
  ZVariant cut(VectorVariantData<ZString>::createFilledFrom(*strs.data, twoByTwo, DataOrdering::RowMajor));
  ASSERT_EQ(cut.numberAllocatedElements(), 4u);
  EXPECT_EQ(static_cast<const ZString*>(cut.constStoredData())[3].data(), texts[3].data());
}

// ---- reshaping in place and reordering --------------------------------------------------

TEST(VectorVariantData, ReshapeInPlaceKeepsStorageAndCount) {
  // Each case starts from six values in {2, 3} and applies its steps in turn. A non-null error
  // marks a step expected to throw length_error. The traces show {6} cannot go back to {2, 3}, and
  // {} cannot go to {1}, while {4} can return to {6}.
  struct Step {
    Dims shape;
    const char* error;  // nullptr: succeeds
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"transpose", {{{3, 2}, nullptr}}},
      {"flatten then back", {{{6}, nullptr}, {{2, 3}, "length"}}},
      {"fewer then all", {{{4}, nullptr}, {{6}, nullptr}}},
      {"too many", {{{7}, "length"}}},
      {"zero extent", {{{0, 3}, nullptr}}},
      {"no extents then one", {{{}, nullptr}, {{1}, "length"}}},
  };
  const int32_t values[] = {1, 2, 3, 4, 5, 6};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZVariant v(VectorVariantData<int32_t>::create(values, 6, dimsOf({2, 3}), DataOrdering::RowMajor));
    for (const Step& step : c.steps) {
      const Dims before = shapeOf(*v.data);
      if (step.error) {
        EXPECT_THROW(v.data->reshapeNoRealloc(step.shape), std::length_error);
        // A refused reshape must leave the previous shape in place.
        EXPECT_EQ(shapeOf(*v.data), before);
      } else {
        v.data->reshapeNoRealloc(step.shape);
        EXPECT_EQ(shapeOf(*v.data), step.shape);
      }
      // Whatever the step and whether it succeeded, all six stored values stay as they were.
      EXPECT_EQ(elementsOf<int32_t>(*v.data), std::vector<int32_t>(values, values + 6));
    }
  }
}

// Once b shares the data, an in-place reshape is allowed only to the current shape. Both {3, 2}
// and the oversized {7} fail with the reference-count runtime_error, so that check is made before
// the length check.
TEST(VectorVariantData, SharedArraysReshapeOnlyToTheirOwnShape) {
  const int32_t values[] = {1, 2, 3, 4, 5, 6};
  ZVariant a(VectorVariantData<int32_t>::create(values, 6, dimsOf({2, 3}), DataOrdering::RowMajor));
  ZVariant b(a);
  EXPECT_NO_THROW(a.data->reshapeNoRealloc(dimsOf({2, 3})));
  for (const Dims& shape : {Dims{3, 2}, Dims{7}}) {
    try {
      a.data->reshapeNoRealloc(shape);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Reference count is greater than 1 - cannot reshape without reallocating.");
    }
  }
}

// reshapeToZVariant copies the stored elements in storage order into a new array without
// reordering them, even when the new ordering differs. A larger shape is zero-padded, and a scalar
// source becomes array storage.
TEST(VectorVariantData, ReshapeIntoANewArrayCopiesStorageInOrder) {
  const int32_t values[] = {1, 2, 3, 4, 5, 6};
  ZVariant source(VectorVariantData<int32_t>::create(values, 6, dimsOf({2, 3}), DataOrdering::RowMajor));
  ZVariant r(source.data->reshapeToZVariant(source.data, dimsOf({3, 2}), DataOrdering::ColumnMajor));
  EXPECT_EQ(shapeOf(*r.data), (Dims{3, 2}));
  EXPECT_EQ(r.dataOrdering(), DataOrdering::ColumnMajor);
  EXPECT_EQ(elementsOf<int32_t>(*r.data), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  ZVariant grown(source.data->reshapeToZVariant(source.data, dimsOf({8}), DataOrdering::RowMajor));
  EXPECT_EQ(elementsOf<int32_t>(*grown.data), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 0, 0}));
  ZVariant scalar(int32_t{7});
  ZVariant fromScalar(scalar.data->reshapeToZVariant(scalar.data, dimsOf({3}), DataOrdering::RowMajor));
  EXPECT_FALSE(fromScalar.isScalarStorage());
  EXPECT_EQ(elementsOf<int32_t>(*fromScalar.data), (std::vector<int32_t>{7, 0, 0}));
}

// Row-major {0..5} in 2x3 becomes {0, 3, 1, 4, 2, 5}: column-major puts element (i, j) at i + 2j,
// so element (0, 1), whose value is 1, moves to index 2. Reordering back must restore the
// row-major list, and one-dimensional and empty shapes are left unchanged.
TEST(VectorVariantData, ReorderMovesElementsBetweenOrders) {
  const struct {
    Dims shape;
    std::vector<int32_t> rowMajor, columnMajor;
  } cases[] = {
      {{6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {{2, 3}, {0, 1, 2, 3, 4, 5}, {0, 3, 1, 4, 2, 5}},
      {{2, 2, 2}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 4, 2, 6, 1, 5, 3, 7}},
      {{2, 0}, {}, {}},
  };
  for (const auto& c : cases) {
    ZVariant row(VectorVariantData<int32_t>::create(c.rowMajor.data(), c.rowMajor.size(), c.shape, DataOrdering::RowMajor));
    ZVariant column(row.data->reorderData(DataOrdering::ColumnMajor));
    EXPECT_EQ(column.dataOrdering(), DataOrdering::ColumnMajor);
    EXPECT_EQ(shapeOf(*column.data), c.shape);
    EXPECT_EQ(elementsOf<int32_t>(*column.data), c.columnMajor);
    ZVariant back(column.data->reorderData(DataOrdering::RowMajor));
    EXPECT_EQ(elementsOf<int32_t>(*back.data), c.rowMajor);
  }
}

// Reordering to the current ordering returns the same data with a second share. With {2, 3}
// reduced in place to {2, 2}, only the first four values {1, 2, 3, 4} are reordered, giving {1, 3,
// 2, 4}.
TEST(VectorVariantData, ReorderToTheOwnOrderSharesAndAReducedShapeCopiesItsElements) {
  const int32_t values[] = {1, 2, 3, 4, 5, 6};
  ZVariant v(VectorVariantData<int32_t>::create(values, 6, dimsOf({6}), DataOrdering::RowMajor));
  ZVariant same(v.data->reorderData(DataOrdering::RowMajor));
  EXPECT_EQ(same.data, v.data);
  EXPECT_EQ(static_cast<IVariantDataRefCounted*>(v.data)->referenceCount(), 2u);
  ZVariant w(VectorVariantData<int32_t>::create(values, 6, dimsOf({2, 3}), DataOrdering::RowMajor));
  w.data->reshapeNoRealloc(dimsOf({2, 2}));
  ZVariant column(w.data->reorderData(DataOrdering::ColumnMajor));
  EXPECT_EQ(elementsOf<int32_t>(*column.data), (std::vector<int32_t>{1, 3, 2, 4}));
}

}  // namespace

namespace {

// The same copy-and-pad rule holds for a scalar Duration, a Complex<int16_t> array and a ZString
// vector adopted through constructVariantDataFromMovedVector. The adopted source is turned into a
// VectorVariantData<ZString>, and an empty target shape gives zero elements and zero extents.
TEST(VectorVariantData, ReshapeIntoANewArrayFromOtherSources) {
  const Dims three = {3}, five = {5};
  ZVariant durations(Duration{4, 2});
  ZVariant d(durations.data->reshapeToZVariant(durations.data, three, DataOrdering::RowMajor));
  EXPECT_EQ(elementsOf<Duration>(*d.data), (std::vector<Duration>{{4, 2}, {0, 0}, {0, 0}}));

  const Complex<int16_t> parts[] = {{1, 2}, {3, 4}, {5, 6}};
  ZVariant complex(VectorVariantData<Complex<int16_t>>::create(parts, 3, three, DataOrdering::RowMajor));
  ZVariant c(complex.data->reshapeToZVariant(complex.data, five, DataOrdering::RowMajor));
  EXPECT_EQ(elementsOf<Complex<int16_t>>(*c.data),
            (std::vector<Complex<int16_t>>{{1, 2}, {3, 4}, {5, 6}, {0, 0}, {0, 0}}));

  std::vector<ZString> texts = strings({"a", "b"});
  ZVariant adopted(constructVariantDataFromMovedVector<ZString>(texts, {}, DataOrdering::RowMajor));
  ZVariant s(adopted.data->reshapeToZVariant(adopted.data, three, DataOrdering::RowMajor));
  ASSERT_NE(dynamic_cast<VectorVariantData<ZString>*>(s.data), nullptr);
  const ZString* result = static_cast<const ZString*>(s.constStoredData());
  EXPECT_EQ(result[1].data(), texts[1].data());  // shares the block
  EXPECT_EQ(result[2].size(), 0u);

  ZVariant none(adopted.data->reshapeToZVariant(adopted.data, {}, DataOrdering::RowMajor));
  EXPECT_EQ(none.numberAllocatedElements(), 0u);
  EXPECT_EQ(none.dimensions().count, 0u);
}

// The target decides the element type, so a source holding another type throws invalid_argument,
// including std::string against PropertyPath, which both use custom comparison. A PropertyPath
// source reshaped by its own data succeeds.
TEST(VectorVariantData, ReshapeRefusesASourceOfAnotherElementType) {
  const Dims two = {2};
  ZVariant doubles(VectorVariantData<double>::create(two, DataOrdering::RowMajor));
  ZVariant strings(VectorVariantData<ZString>::create(two, DataOrdering::RowMajor));
  ZVariant stdStrings(VectorVariantData<std::string>::create(two, DataOrdering::RowMajor));
  ZVariant paths(new StdVectorVariantData<PropertyPath>({PropertyPath(), PropertyPath()}, {}, DataOrdering::RowMajor));
  const struct {
    ZVariant* target;
    ZVariant* source;
  } cases[] = {{&strings, &doubles}, {&doubles, &strings}, {&stdStrings, &paths}, {&paths, &stdStrings}};
  for (const auto& c : cases)
    EXPECT_THROW(c.target->data->reshapeToZVariant(c.source->data, two, DataOrdering::RowMajor), std::invalid_argument);
  ZVariant same(paths.data->reshapeToZVariant(paths.data, two, DataOrdering::RowMajor));
  EXPECT_EQ(same.numberAllocatedElements(), 2u);
}

// From ordering value 2, reordering to row-major copies nothing and leaves the four slots zero.
// Asking for value 7 just records that value as the ordering.
TEST(VectorVariantData, ReorderFromAnOrderingOtherThanRowOrColumnMajorCopiesNothing) {
  const int32_t values[] = {1, 2, 3, 4};
  const Dims twoByTwo = {2, 2};
  ZVariant odd(VectorVariantData<int32_t>::create(values, 4, twoByTwo, DataOrdering(2)));
  ZVariant row(odd.data->reorderData(DataOrdering::RowMajor));
  EXPECT_EQ(elementsOf<int32_t>(*row.data), (std::vector<int32_t>{0, 0, 0, 0}));
  ZVariant stored(row.data->reorderData(DataOrdering(7)));
  EXPECT_EQ(stored.dataOrdering(), DataOrdering(7));
}

// Column-major index 1 of a 2x3 is row 1, column 0, which is "d" (texts[3]). The moved strings
// keep their source blocks.
TEST(VectorVariantData, ReorderedStringsShareTheirBlocks) {
  std::vector<ZString> texts = strings({"a", "b", "c", "d", "e", "f"});
  const Dims twoByThree = {2, 3};
  ZVariant row(VectorVariantData<ZString>::create(texts.data(), 6, twoByThree, DataOrdering::RowMajor));
  ZVariant column(row.data->reorderData(DataOrdering::ColumnMajor));
  const ZString* result = static_cast<const ZString*>(column.constStoredData());
  EXPECT_EQ(result[1].data(), texts[3].data());  // a d b e c f
  EXPECT_EQ(result[5].data(), texts[5].data());
}

}  // namespace
