/*
 * Defines the exported vector factories and compiles the header's templates once here.
 * VectorVariantData and the two factories are explicitly instantiated for each element type in the
 * element type list, filtered by the All and NoPath lists, plus VectorVariantData<std::string>.
 */
#include "core/variant/VectorVariantData.h"

#include <string>

#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/variant/detail/VariantTypeLists.h"

namespace Morvane::Lumo::Internal {

template <class T>
IVariantData* constructVariantVectorWithDataWithDimsUnresolved(const void* data, std::uint64_t count,
                                                               ArrayDimensionsView dims,
                                                               DataOrdering ordering) {
  // `extent` must outlive the create call, because resolveDimensions may return a view that points
  // at it. For example, no extents with count 5 gives the shape {5}.
  std::uint64_t extent = 0;
  return VectorVariantData<T>::create(data, count, resolveDimensions(dims, count, extent), ordering);
}

template <class T>
IVariantData* constructVariantVectorWithoutDataWithDimsUnresolved(ArrayDimensionsView dims,
                                                                  DataOrdering ordering) {
  // No shape resolution happens here, so a shape without extents gets zero elements.
  return VectorVariantData<T>::create(dims, ordering);
}

// For each element type, the array class is instantiated when the type is in the All list, and
// both factories are instantiated when it is in the NoPath list.
#define LUMO_INSTANTIATE_VECTORS(T, E, C)                                                   \
  LUMO_VARIANT_IF_IN(All, E, template class VectorVariantData<T>;)                         \
  LUMO_VARIANT_IF_IN(                                                                      \
      NoPath, E,                                                                           \
      template IVariantData* constructVariantVectorWithDataWithDimsUnresolved<T>(          \
          const void*, std::uint64_t, ArrayDimensionsView, DataOrdering);                  \
      template IVariantData* constructVariantVectorWithoutDataWithDimsUnresolved<T>(       \
          ArrayDimensionsView, DataOrdering);)
LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_INSTANTIATE_VECTORS)
#undef LUMO_INSTANTIATE_VECTORS

template class VectorVariantData<std::string>;

}  // namespace Morvane::Lumo::Internal
