/*
 * Tests how ZVariant stores its data. Null values and scalars kept in the variant's own buffer
 * allocate nothing and are copied by value. Counted array data is shared between copies until a
 * write through mutableStoredData gives the writer its own copy. The tests also cover move and
 * self-move assignment, emptiness, and the reference counting of the data objects themselves.
 * AllocationScope counts heap allocations made while it lives.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"
#include "tests/core/variant/VariantTestValues.h"
#include "tests/support/AllocationCounter.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Morvane::Test::AllocationScope;

namespace {

// The returned array holds one share. A ZVariant built from it takes that share over, since a
// single copy of the variant later raises the count to 2.
VectorVariantData<double>* makeArray(std::initializer_list<std::uint64_t> shape) {
  const std::vector<std::uint64_t> dims(shape);
  return VectorVariantData<double>::create(dims, DataOrdering::RowMajor);
}

TEST(ZVariant, EmptyValuesCostNothing) {
  AllocationScope scope;
  ZVariant a;
  EXPECT_EQ(a.data, constructVariantNull());
  ZVariant b(a);
  ZVariant c(std::move(b));
  a = std::move(c);
  EXPECT_EQ(a.data, constructVariantNull());
  // Zero allocations across default construction, copy, move and move assignment show that a null
  // value never touches the heap.
  EXPECT_EQ(scope.allocations(), 0u);
}

TEST(ZVariant, ScalarsInTheBufferAreCopiedNotShared) {
  AllocationScope scope;
  ZVariant original(1.5);
  ZVariant copy(original);
  EXPECT_TRUE(original.holdsDataInBuffer());
  EXPECT_TRUE(copy.holdsDataInBuffer());
  *static_cast<double*>(copy.mutableStoredData()) = 2.5;
  EXPECT_EQ(*static_cast<const double*>(original.constStoredData()), 1.5);
  EXPECT_EQ(*static_cast<const double*>(copy.constStoredData()), 2.5);
  EXPECT_EQ(scope.allocations(), 0u);
}

TEST(ZVariant, CopiesOfCountedDataShareUntilWritten) {
  VectorVariantData<double>* array = makeArray({2});
  ZVariant a(array);
  {
    ZVariant b(a);
    EXPECT_EQ(b.data, array);
    // The count is 2: one share for a and one for b.
    EXPECT_EQ(array->referenceCount(), 2u);
    static_cast<double*>(b.mutableStoredData())[0] = 9.0;  // copy on write
    EXPECT_NE(b.data, array);
    EXPECT_EQ(array->referenceCount(), 1u);
  }
  // a still reads 0.0, so the write landed only in b's copy, and a new array starts zeroed.
  EXPECT_EQ(static_cast<const double*>(a.constStoredData())[0], 0.0);
}

TEST(ZVariant, MoveAssignmentRebuildsAnInBufferScalar) {
  ZVariant a(makeArray({3}));
  ZVariant b(int64_t{42});
  a = std::move(b);
  EXPECT_TRUE(a.holdsDataInBuffer());
  EXPECT_EQ(*static_cast<const int64_t*>(a.constStoredData()), 42);
  // A moved-from variant is left with a null data pointer, whether the value it gave up was a
  // scalar or an array.
  EXPECT_EQ(b.data, nullptr);
  ZVariant c(std::move(a));
  EXPECT_TRUE(c.holdsDataInBuffer());
  EXPECT_EQ(a.data, nullptr);
}

TEST(ZVariant, SelfMoveAssignmentKeepsTheValue) {
  ZVariant a(ZString(std::string("self")));
  ZVariant& alias = a;
  a = std::move(alias);
  EXPECT_EQ(Morvane::Test::textAt(a.constStoredData()), "self");
  ZVariant array(makeArray({2}));
  ZVariant& arrayAlias = array;
  array = std::move(arrayAlias);
  EXPECT_EQ(array.numberAllocatedElements(), 2u);
}

TEST(ZVariant, CopyAssignmentReplacesTheData) {
  ZVariant a(makeArray({2}));
  const ZVariant b(int8_t{3});
  a = b;
  EXPECT_TRUE(a.holdsDataInBuffer());
  EXPECT_EQ(a.wellKnownDataType(), WellKnownType(WellKnownTypeValue::Int8));
}

TEST(ZVariant, IsEmptyWithoutElements) {
  EXPECT_TRUE(ZVariant().isEmpty());
  // Shape {2, 0} has zero elements, so the variant counts as empty even though it holds array
  // data.
  EXPECT_TRUE(ZVariant(makeArray({2, 0})).isEmpty());
  EXPECT_FALSE(ZVariant(makeArray({2})).isEmpty());
  EXPECT_FALSE(ZVariant(true).isEmpty());
}

TEST(VariantDataRefCounting, ShareReleaseAndMakeUnique) {
  VectorVariantData<double>* array = makeArray({2});
  EXPECT_TRUE(array->isUnique());
  EXPECT_EQ(array->makeUnique(), array);
  // copy adds a share, so the count goes from 1 to 2.
  array->copy();
  EXPECT_FALSE(array->isUnique());
  IVariantData* unique = array->makeUnique();  // consumes one of the two shares
  EXPECT_NE(unique, array);
  EXPECT_TRUE(array->isUnique());
  EXPECT_EQ(static_cast<IVariantDataRefCounted*>(unique)->referenceCount(), 1u);
  unique->destruct();
  array->destruct();  // the last share: ASan reports a leak or a double free otherwise
}

TEST(VariantDataRefCounting, InBufferDataIsNeverCounted) {
  ZVariant v(3.0f);
  // For in-buffer data, copy and destruct change nothing and makeUnique returns the same pointer,
  // so the stored 3.0f survives.
  IVariantData* data = v.data;
  data->copy();
  data->destruct();
  EXPECT_EQ(data->makeUnique(), data);
  EXPECT_EQ(*static_cast<const float*>(v.constStoredData()), 3.0f);
}

}  // namespace
