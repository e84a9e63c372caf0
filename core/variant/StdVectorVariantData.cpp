/*
 * Defines the factory that adopts a moved std::vector, and instantiates the adopting data class
 * for the macro's element types and for PropertyPath.
 */
#include "core/variant/StdVectorVariantData.h"

#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/variant/detail/VariantTypeLists.h"

namespace Morvane::Lumo::Internal {

template <class T>
IVariantData* constructVariantDataFromMovedVector(std::vector<T> elements, ArrayDimensionsView dims,
                                                  DataOrdering ordering) {
  // The caller moves in, and the constructor takes the buffer again by move, so no element is
  // copied. A shape mismatch throws before any pointer is returned.
  return new StdVectorVariantData<T>(std::move(elements), dims, ordering);
}

#define LUMO_INSTANTIATE_STD_VECTORS(T, E, C)                                          \
  LUMO_VARIANT_IF_IN(NoPathNoBool, E, template class StdVectorVariantData<T>;         \
                     template IVariantData* constructVariantDataFromMovedVector<T>(   \
                         std::vector<T>, ArrayDimensionsView, DataOrdering);)
LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_INSTANTIATE_STD_VECTORS)
#undef LUMO_INSTANTIATE_STD_VECTORS

template class StdVectorVariantData<PropertyPath>;

}  // namespace Morvane::Lumo::Internal
