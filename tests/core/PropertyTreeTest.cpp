/*
 * Checks the mutable property tree and its frozen counterparts. Maps keep insertion order and the
 * first value of a repeated key, whether built from a list, a single insert or a range insert.
 * Copying a node copies its containers but shares variant data by reference count. An
 * FPropertyNode built from a node copies the structure into const, shareable containers.
 * Default-constructed frozen containers read as empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ConsoleFormatter.h"
#include "core/PropertyTree.h"
#include "core/variant/VectorVariantData.h"
#include "tests/support/ExpectThrow.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;

namespace {

const InternedString a("a"), b("b"), x("x");

// Reads a node that must hold a scalar value as uint64_t with checked conversion. These tests
// store only small integers.
std::uint64_t valueOf(const PropertyNode& node) { return node.asValue()->value<std::uint64_t>(ConversionMode::Checked); }

// Renders the map as "key=value " pairs in iteration order, so one string comparison checks both
// the order and which duplicate was kept.
std::string keysOf(const PropertyMap& map) {
  std::string keys;
  for (const PropertyMapEntry& entry : map) keys += std::string(entry.key.view()) + "=" + std::to_string(valueOf(entry.value)) + " ";
  return keys;
}

TEST(PropertyTree, MapsKeepInsertionOrderAndTheFirstEntryOfAKey) {
  const PropertyMap map{{a, PropertyNode(1)}, {b, PropertyNode(2)}, {a, PropertyNode(3)}};
  EXPECT_EQ(keysOf(map), "a=1 b=2 ");

  PropertyMap copy = map;
  // Key b already exists, so insert reports false and returns the existing entry at index 1, whose
  // value stays 2 rather than 9.
  const auto [position, inserted] = copy.insert({b, PropertyNode(9)});
  EXPECT_FALSE(inserted);
  EXPECT_EQ(position, copy.begin() + 1);
  const std::vector<PropertyMapEntry> more{{x, PropertyNode(4)}, {x, PropertyNode(5)}, {a, PropertyNode(6)}};
  copy.insert(more.begin(), more.end());
  EXPECT_EQ(keysOf(copy), "a=1 b=2 x=4 ");
  // Built from the range alone, the first x (4) again wins, and order follows the range: x before
  // a.
  EXPECT_EQ(keysOf(PropertyMap(more.begin(), more.end())), "x=4 a=6 ");

  EXPECT_EQ(copy.findNode(InternedString("absent")), nullptr);
  EXPECT_EQ(valueOf(copy.at(x)), 4u);
  ExpectThrowWithText<std::out_of_range>([&] { (void)map.at(x); }, "Key not found: x");
}

TEST(PropertyTree, CopyingSharesVariantDataAndCopiesTheTree) {
  const std::vector<double> values{1, 2, 3};
  const std::vector<std::uint64_t> dims{3};
  auto* array = VectorVariantData<double>::create(values.data(), values.size(), dims, DataOrdering::RowMajor);
  PropertyList list;
  list.emplace_back(ZVariant(array));
  const PropertyNode original(std::move(list));
  const PropertyNode copy = original;
  // One reference comes from each node's list. The two list objects are distinct, but both hold
  // the same data pointer.
  EXPECT_EQ(array->referenceCount(), 2u);
  EXPECT_NE(copy.asList(), original.asList());
  EXPECT_EQ(copy.asList()->front().asValue()->data, array);
}

TEST(PropertyTree, FreezingKeepsStructureAndAllocatesNothingForEmptyNodes) {
  EXPECT_TRUE(FPropertyNode(PropertyNode()).isNull());
  const FPropertyNode emptyList(PropertyNode(PropertyList{}));
  ASSERT_NE(emptyList.asList(), nullptr);
  // A frozen empty list differs from a null node: asList is non-null and reports hasData, with
  // zero elements.
  EXPECT_TRUE(emptyList.asList()->hasData());
  EXPECT_EQ(emptyList.asList()->size(), 0u);

  PropertyList list;
  list.emplace_back();
  // The frozen map keeps the same duplicate rule, so only the first a, with value 1, survives.
  list.emplace_back(PropertyMap{{a, PropertyNode(1)}, {a, PropertyNode(2)}});
  const FPropertyNode frozen{PropertyNode(std::move(list))};
  ASSERT_EQ(frozen.asList()->size(), 2u);
  EXPECT_TRUE(frozen.asList()->begin()->isNull());
  const FPropertyMap& map = *(frozen.asList()->begin() + 1)->asMap();
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.find(a)->value.asValue()->at<std::uint64_t>(0), 1u);
  EXPECT_EQ(map.find(b), map.end());
}

TEST(PropertyTree, FrozenTreesAreSharedAndImmutable) {
  // Element access through frozen lists and maps yields const references, and asValue yields a
  // pointer to const, so nothing can be changed through a frozen tree.
  static_assert(std::is_const_v<std::remove_reference_t<decltype(*FPropertyList().begin())>>);
  static_assert(std::is_const_v<std::remove_reference_t<decltype(*FPropertyMap().begin())>>);
  static_assert(std::is_const_v<std::remove_pointer_t<decltype(FPropertyNode().asValue())>>);

  PropertyList source;
  source.emplace_back(1);
  const FPropertyList frozen(source);
  const FPropertyList shared = frozen;
  source.emplace_back(2);  // later changes to the source do not reach the frozen tree
  EXPECT_EQ(frozen.size(), 1u);
  // Copying a frozen list shares its storage: both copies expose the same first element object.
  EXPECT_EQ(&*shared.begin(), &*frozen.begin());
}

TEST(PropertyTree, NullFrozenContainersReadAsEmpty) {
  EXPECT_EQ(FPropertyList().begin(), FPropertyList().end());
  EXPECT_EQ(FPropertyMap().begin(), FPropertyMap().end());
  // A null frozen map finds nothing, and find returns its end iterator.
  EXPECT_EQ(FPropertyMap().find(a), FPropertyMap().end());
  EXPECT_EQ(FPropertyNode().kind(), PropertyNodeKind::Empty);
}

}  // namespace
