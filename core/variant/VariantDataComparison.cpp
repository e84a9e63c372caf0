/*
 * Decides identity and equivalence of two variant data objects. isIdenticalTo compares type,
 * storage kind, extents and ordering, then the stored elements, without any conversion.
 * isEquivalentTo first settles custom scalars, empty shapes and differing extents, then hands over
 * to equivalentElements. That function brings both sides to a common element type and a shared
 * ordering before comparing. Temporary converted or reordered objects are held in DataShare values
 * so they are released on return, and any std::exception thrown along the way becomes false.
 */
#include "core/variant/VariantDataComparison.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "core/convert/ElementDataByType.h"
#include "core/variant/detail/DataShare.h"

namespace Morvane::Lumo::Internal {
namespace {

constexpr WellKnownType kCustomType = WellKnownTypeValue::CustomType;

std::uint64_t extentsAbove1(ArrayDimensionsView dims) {
  return std::count_if(dims.begin(), dims.end(), [](std::uint64_t e) { return e > 1; });
}

bool hasZeroExtent(ArrayDimensionsView dims) {
  return std::find(dims.begin(), dims.end(), 0) != dims.end();
}

// A shape with no extents, or with any extent equal to 0, counts as holding no element.
bool holdsNoElement(ArrayDimensionsView dims) { return dims.count == 0 || hasZeroExtent(dims); }

bool sameExtents(ArrayDimensionsView a, ArrayDimensionsView b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The comparator of two custom-type objects, or null unless both hold the same custom type and
// supply one: a comparator is never applied to elements of another type.
const CustomTypeComparator* sharedComparator(const IVariantData& a, const IVariantData& b) {
  const std::type_info* typeA = a.typeInfo();
  const std::type_info* typeB = b.typeInfo();
  // type_info objects are compared by value, so two sides holding the same custom type match even
  // when their type_info addresses differ.
  if (typeA == nullptr || typeB == nullptr || *typeA != *typeB) return nullptr;
  const CustomTypeComparator* comparator = a.customTypeComparator();
  // Both the comparator slot and the callable inside it must be non-null.
  return comparator != nullptr && *comparator != nullptr ? comparator : nullptr;
}

// Compares the elements a's extents address, a's and b's storage alike.
bool sameElements(WellKnownType code, const IVariantData& a, const IVariantData& b,
                  const CustomTypeComparator* comparator) {
  // The count comes from a's extents only; each caller has already checked that the extents are
  // equal.
  const std::uint64_t n = numberOfElements(a.dimensions());
  if (comparator != nullptr) return (*comparator)(a.constStoredData(), b.constStoredData(), n);
  return areStoredElementsEqualByType(code, a.constStoredData(), b.constStoredData(), n);
}

// `data` in `ordering` when the order matters for the shape, else as it is.
DataShare inOrdering(DataShare data, DataOrdering ordering, bool orderMatters) {
  // Returning `data` moves the share out unchanged. Otherwise the reordered object becomes the
  // result, and the old share is released when the parameter goes out of scope.
  if (!orderMatters || data->dataOrdering() == ordering) return data;
  return DataShare(data->reorderData(ordering));
}

DataShare shareOf(IVariantData& data) {
  // Raising the count first balances the release the DataShare performs later, so `a` keeps its
  // own reference.
  data.copy();
  return DataShare(&data);
}

// Both sides with elements and equal extents; a conversion the mode rejects answers false.
bool equivalentElements(IVariantData& a, IVariantData& b, ConversionMode mode,
                        const CustomTypeComparator* comparator) {
  const WellKnownType codeA = a.wellKnownDataType();
  const WellKnownType codeB = b.wellKnownDataType();
  const DataOrdering orderingA = a.dataOrdering();
  const bool orderMattersForA = isMultiDimensional(a.dimensions());
  if (codeA == codeB) {
    // With at most one extent above 1, both orderings give the same storage sequence, so no
    // reordering is needed.
    if (a.dataOrdering() == b.dataOrdering() || !orderMattersForA)
      return sameElements(codeA, a, b, comparator);
    // b is reordered to a's ordering; the temporary is released when `reordered` goes out of
    // scope.
    const DataShare reordered(b.reorderData(orderingA));
    return sameElements(codeA, a, *reordered, comparator);
  }
  const WellKnownType common = WellKnownType::getCommonWellKnownType(codeA, codeB);
  // Types with no common element type are never equivalent.
  if (common == WellKnownType()) return false;
  // Only a needs converting, so it is brought to b's ordering and b is used as it stands.
  if (codeB == common) {  // a is converted and brought to b's ordering
    DataShare convertedA(a.convertDataTo(common, mode));
    if (!convertedA) return false;
    convertedA = inOrdering(std::move(convertedA), b.dataOrdering(), isMultiDimensional(b.dimensions()));
    // After conversion the custom comparator no longer applies, so the common type's own equality
    // is used.
    return sameElements(common, *convertedA, b, nullptr);
  }
  // When a already has the common type it is shared rather than converted; b is then converted and
  // brought to a's ordering.
  DataShare left = codeA == common ? shareOf(a) : DataShare(a.convertDataTo(common, mode));
  if (!left) return false;
  DataShare right(b.convertDataTo(common, mode));
  if (!right) return false;
  right = inOrdering(std::move(right), orderingA, orderMattersForA);
  return sameElements(common, *left, *right, nullptr);
}

}  // namespace

bool isMultiDimensional(ArrayDimensionsView dims) {
  // For example, {2, 3} gives true, {1, 3, 1} gives false (one extent above 1), and {2, 0, 3}
  // gives false (it has an extent of 0).
  return !hasZeroExtent(dims) && extentsAbove1(dims) >= 2;
}

bool isVectorShaped(ArrayDimensionsView dims) {
  return !holdsNoElement(dims) && extentsAbove1(dims) <= 1;
}

bool isIdenticalTo(const IVariantData& a, const IVariantData& b) {
  const WellKnownType code = a.wellKnownDataType();
  // A default-constructed code on a is identical only to the same code on b.
  if (code == WellKnownType()) return b.wellKnownDataType() == WellKnownType();
  if (b.wellKnownDataType() != code) return false;
  if (a.isScalarStorage() != b.isScalarStorage()) return false;
  if (!sameExtents(a.dimensions(), b.dimensions())) return false;
  if (a.dataOrdering() != b.dataOrdering()) return false;
  const std::uint64_t n = numberOfElements(a.dimensions());
  // Custom elements compare only through a comparator both sides share; without one they are never
  // identical.
  if (code == kCustomType) {
    const CustomTypeComparator* comparator = sharedComparator(a, b);
    return comparator != nullptr && (*comparator)(a.constStoredData(), b.constStoredData(), n);
  }
  return areStoredElementsIdenticalByType(code, a.constStoredData(), b.constStoredData(), n);
}

bool isEquivalentTo(IVariantData& a, IVariantData& b, ConversionMode mode) {
  const bool bothCustom = a.wellKnownDataType() == kCustomType && b.wellKnownDataType() == kCustomType;
  // Two custom scalars are equivalent exactly when they are identical, since there is nothing to
  // convert.
  if (bothCustom && a.isScalarStorage() && b.isScalarStorage()) return isIdenticalTo(a, b);
  const ArrayDimensionsView dimsA = a.dimensions();
  const ArrayDimensionsView dimsB = b.dimensions();
  // An empty a is equivalent to any empty b, whatever the types and shapes.
  if (holdsNoElement(dimsA)) return holdsNoElement(dimsB);
  if (!sameExtents(dimsA, dimsB)) return false;
  const CustomTypeComparator* comparator = bothCustom ? sharedComparator(a, b) : nullptr;
  // Custom arrays without a shared comparator cannot be compared, so they answer false.
  if (bothCustom && comparator == nullptr) return false;
  try {
    return equivalentElements(a, b, mode, comparator);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace Morvane::Lumo::Internal
