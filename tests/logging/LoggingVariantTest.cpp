/*
 * Tests how logging interface objects travel inside a ZVariant. MakeFactoryResult stores a
 * shared_ptr to the interface as a custom type, and ReadFactoryResult reads it back, throwing when
 * the interface does not match. The tests also check the variant data operations for that type.
 * Numeric conversion succeeds only for null pointers and only in Checked mode. The comparator
 * compares the pointed-to objects, and reshaping, reordering and copy on write keep the stored
 * references intact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LoggingTestSupport.h"
#include "logging/Appender.h"
#include "logging/Layout.h"
#include "logging/LogManager.h"
#include "logging/Logger.h"
#include "logging/LoggingVariant.h"

using namespace Morvane::Quenly;
using Morvane::Lumo::ConversionMode;
using Morvane::Lumo::DataOrdering;
using Morvane::Lumo::WellKnownType;
using Morvane::Lumo::ZVariant;
using Morvane::Quenly::Test::ThrownText;
using Morvane::Lumo::ArrayDimensionsView;
using Morvane::Lumo::Internal::IVariantData;
using Morvane::Lumo::Internal::VectorVariantData;
using Morvane::Lumo::Internal::WellKnownTypeValue;

namespace {

// Builds a one-dimensional, row-major array variant. It creates vector data with one dimension of
// elements.size() and copies each shared_ptr into its storage.
template <class I>
ZVariant ArrayOf(std::vector<std::shared_ptr<I>> elements) {
  std::vector<std::uint64_t> dims{elements.size()};
  auto* data = VectorVariantData<std::shared_ptr<I>>::create(ArrayDimensionsView(dims), DataOrdering::RowMajor);
  auto* slots = static_cast<std::shared_ptr<I>*>(data->mutableStoredData());
  std::copy(elements.begin(), elements.end(), slots);
  return ZVariant(data);
}

// The result of converting `value`'s data, owned by a variant; isEmpty-free check of null.
IVariantData* Convert(const ZVariant& value, WellKnownTypeValue target, ConversionMode mode) {
  // A refused conversion comes back as a null pointer, which the tests compare directly.
  return value.data->convertDataTo(WellKnownType(target), mode);
}

// The stored type is shared_ptr<ILayout> even though a SimpleLayout was passed. Reading it as
// another interface throws "unknown type", and so does reading an empty ZVariant.
TEST(LoggingVariant, FactoriesHoldTheirObjectAsTheInterface) {
  const ZVariant layout = MakeFactoryResult<ILayout>(std::make_shared<SimpleLayout>());
  EXPECT_EQ(layout.wellKnownDataType(), WellKnownType(WellKnownTypeValue::CustomType));
  EXPECT_EQ(*layout.typeInfo(), typeid(std::shared_ptr<ILayout>));
  EXPECT_NE(dynamic_cast<SimpleLayout*>(ReadFactoryResult<ILayout>(layout).get()), nullptr);
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { ReadFactoryResult<IAppender>(layout); }), "unknown type");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { ReadFactoryResult<IRenderer>(layout); }), "unknown type");
  EXPECT_THROW(ReadFactoryResult<ILayout>(ZVariant()), std::runtime_error);
}

// A null layout converts in Checked mode to the double 0.0, while a live pointer, or any Unchecked
// mode, yields nothing. An array of three nulls becomes three int32 zeros of the same shape. An
// empty array converts in neither mode.
TEST(LoggingVariant, OnlyNullPointersConvertAndOnlyWhenChecked) {
  const ZVariant null = MakeFactoryResult<ILayout>(nullptr);
  const ZVariant live = MakeFactoryResult<ILayout>(std::make_shared<RegLayout>());
  const ZVariant zero(Convert(null, WellKnownTypeValue::Double, ConversionMode::Checked));
  ASSERT_EQ(zero.wellKnownDataType(), WellKnownType(WellKnownTypeValue::Double));
  EXPECT_EQ(*static_cast<const double*>(zero.constStoredData()), 0.0);
  EXPECT_EQ(Convert(live, WellKnownTypeValue::Double, ConversionMode::Checked), nullptr);
  EXPECT_EQ(Convert(null, WellKnownTypeValue::Double, ConversionMode::Unchecked), nullptr);

  const ZVariant nulls = ArrayOf<IAppender>({nullptr, nullptr, nullptr});
  const ZVariant ints(Convert(nulls, WellKnownTypeValue::Int32, ConversionMode::Checked));
  ASSERT_EQ(ints.wellKnownDataType(), WellKnownType(WellKnownTypeValue::Int32));
  ASSERT_EQ(ints.dimensions().count, 1u);
  EXPECT_EQ(ints.dimensions().dims[0], 3u);
  const auto* values = static_cast<const std::int32_t*>(ints.constStoredData());
  EXPECT_EQ(std::vector<std::int32_t>(values, values + 3), (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(Convert(nulls, WellKnownTypeValue::Int32, ConversionMode::Unchecked), nullptr);
  EXPECT_EQ(Convert(nulls, WellKnownTypeValue::Int32, ConversionMode::UncheckedWithText), nullptr);

  const ZVariant empty = ArrayOf<ILogger>({});
  for (auto mode : {ConversionMode::Checked, ConversionMode::Unchecked}) {
    EXPECT_EQ(Convert(empty, WellKnownTypeValue::Double, mode), nullptr);
  }
}

// The target type code is validated before anything else, so even a null value in Unchecked mode
// throws. Codes 0x0020 and 0x0000 give "unknown type", and 0x0003 gives "not a numeric type".
TEST(LoggingVariant, TargetCodesAreCheckedFirst) {
  const ZVariant null = MakeFactoryResult<ILogger>(nullptr);
  const std::pair<std::uint16_t, const char*> cases[] = {{0x0020, "unknown type"}, {0x0000, "unknown type"},
                                                         {0x0003, "not a numeric type"}};
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(ThrownText<std::runtime_error>(
                  [&] { ZVariant(null.data->convertDataTo(WellKnownType(code), ConversionMode::Unchecked)); }),
              text)
        << code;
  }
}

TEST(LoggingVariant, ElementsCompareByObject) {
  auto logger = std::make_shared<Logger>();
  const ZVariant a = MakeFactoryResult<ILogger>(logger);
  const ZVariant b = MakeFactoryResult<ILogger>(logger);
  const ZVariant other = MakeFactoryResult<ILogger>(std::make_shared<Logger>());
  const ZVariant nullA = MakeFactoryResult<ILogger>(nullptr);
  const ZVariant nullB = MakeFactoryResult<ILogger>(nullptr);
  // The comparator takes two storage pointers and an element count.
  const auto equal = [](const ZVariant& x, const ZVariant& y) {
    return (*x.data->customTypeComparator())(x.constStoredData(), y.constStoredData(), 1);
  };
  // With a count of 1, the same object is equal, a different object is not, and two nulls are
  // equal. With a count of 0 nothing is compared, so the result is true.
  EXPECT_TRUE(equal(a, b));
  EXPECT_FALSE(equal(a, other));
  EXPECT_TRUE(equal(nullA, nullB));
  EXPECT_TRUE((*a.data->customTypeComparator())(a.constStoredData(), other.constStoredData(), 0));
}

// Reshaping a scalar to three elements keeps the appender in element 0 and fills the rest with
// nulls. The use count of 3 is the test's pointer, the scalar and the reshaped element.
TEST(LoggingVariant, ReshapeCloneAndReorderKeepReferences) {
  auto appender = std::make_shared<MemoryAppender>();
  ZVariant scalar = MakeFactoryResult<IAppender>(appender);
  const std::vector<std::uint64_t> three{3};
  const ZVariant reshaped(scalar.data->reshapeToZVariant(scalar.data, ArrayDimensionsView(three), DataOrdering::RowMajor));
  const auto* elements = static_cast<const std::shared_ptr<IAppender>*>(reshaped.constStoredData());
  EXPECT_EQ(elements[0], appender);
  EXPECT_EQ(elements[1], nullptr);
  EXPECT_EQ(elements[2], nullptr);
  EXPECT_EQ(appender.use_count(), 3);

  // A column-major reorder of a scalar returns the same data object.
  const ZVariant reordered(scalar.data->reorderData(DataOrdering::ColumnMajor));
  EXPECT_EQ(reordered.data, scalar.data);
  // Writing through the copy leaves the original scalar still pointing at the appender.
  ZVariant copy = scalar;
  *static_cast<std::shared_ptr<IAppender>*>(copy.mutableStoredData()) = nullptr;  // copy on write: a clone
  EXPECT_EQ(*static_cast<const std::shared_ptr<IAppender>*>(scalar.constStoredData()), appender);
}

}  // namespace
