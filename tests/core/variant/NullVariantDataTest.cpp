/*
 * Tests the null variant data that constructVariantNull returns: one shared object with no type,
 * shape or elements and RowMajor ordering, which copy and destruct calls leave in place. It
 * reshapes in place only to a shape with no dimensions. convertDataTo turns it into a fresh empty
 * array of a numeric target type, returns the object itself for the empty type, and throws on
 * unknown or non-numeric codes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/variant/NullVariantData.h"
#include "core/variant/VectorVariantData.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;

namespace {

TEST(NullVariantData, IsOneStaticObjectWithoutTypeShapeOrElements) {
  IVariantData* null = constructVariantNull();
  // Each call returns the same object.
  EXPECT_EQ(constructVariantNull(), null);
  EXPECT_EQ(null->wellKnownDataType(), WellKnownType());
  EXPECT_EQ(null->numberAllocatedElements(), 0u);
  EXPECT_EQ(null->dimensions().count, 0u);
  EXPECT_FALSE(null->isScalarStorage());
  EXPECT_EQ(null->dataOrdering(), DataOrdering::RowMajor);
  EXPECT_EQ(null->typeInfo(), nullptr);
  EXPECT_EQ(null->customTypeComparator(), nullptr);
  EXPECT_EQ(null->constStoredData(), nullptr);
  EXPECT_EQ(null->mutableStoredData(), nullptr);
  EXPECT_EQ(null->reshapeToZVariant(null, {}, DataOrdering::RowMajor), nullptr);
  EXPECT_EQ(null->reorderData(DataOrdering::ColumnMajor), null);
  EXPECT_EQ(null->dataOrdering(), DataOrdering::RowMajor);
  // Paired copy and destruct calls do not free the shared object, so it stays usable over repeated
  // rounds.
  for (int i = 0; i < 3; ++i) {
    null->copy();
    null->destruct();
    EXPECT_EQ(null->makeUnique(), null);
  }
}

TEST(NullVariantData, ReshapesInPlaceOnlyToNoDimensions) {
  IVariantData* null = constructVariantNull();
  EXPECT_NO_THROW(null->reshapeNoRealloc({}));
  const std::uint64_t zero[] = {0}, three[] = {3};
  // Even {0}, which holds no elements, is refused; only the shape with no dimensions passes.
  for (const std::uint64_t* extent : {zero, three}) {
    try {
      null->reshapeNoRealloc({extent, 1});
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(),
                   "Cannot reshape an empty ZVariant to one containing more than zero elements "
                   "without reallocating.");
    }
  }
}

TEST(NullVariantData, ConvertsToAnEmptyArrayWhateverTheMode) {
  IVariantData* null = constructVariantNull();
  // The empty target type returns the null object itself, even with the out-of-range mode 7.
  EXPECT_EQ(null->convertDataTo(WellKnownType(), ConversionMode{7}), null);
  for (ConversionMode mode : {ConversionMode::Checked, ConversionMode{7}}) {
    IVariantData* empty = null->convertDataTo(WellKnownTypeValue::Double, mode);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->wellKnownDataType(), WellKnownType(WellKnownTypeValue::Double));
    EXPECT_EQ(empty->numberAllocatedElements(), 0u);
    EXPECT_EQ(empty->dimensions().count, 0u);
    EXPECT_FALSE(empty->isScalarStorage());
    // The new array has one reference, so the destruct below frees it.
    EXPECT_EQ(static_cast<IVariantDataRefCounted*>(empty)->referenceCount(), 1u);
    empty->destruct();
  }
  struct Case {
    std::uint16_t code;
    const char* message;
  };
  for (Case c : {Case{0x0020, "unknown type"}, Case{0x0003, "not a numeric type"}}) {
    try {
      null->convertDataTo(WellKnownType(c.code), ConversionMode::Checked);
      ADD_FAILURE() << c.code;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
