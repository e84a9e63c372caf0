// Time arrays into real arrays through the pair's array kernel, as every array conversion.

#include "core/convert/ConvertTimeArraysToReal.h"

#include "core/convert/ConvertElements.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"

namespace Morvane::Lumo::Internal {

template <class S, class D>
IVariantData* convertStdVector(const StdVectorVariantData<S>& source, ConversionMode mode) {
  const DataOrdering ordering = source.dataOrdering();
  // Slots start at zero (false): the Checked rule of these pairs only tests the source.
  VectorVariantData<D>* result = VectorVariantData<D>::create(source.dimensions(), ordering);
  const std::size_t count = result->numberAllocatedElements();
  // Kernels into numeric types throw nothing, so the result needs no guard.
  if (convertElements<S, D>(source.elementVector().data(), result->elements(), count, mode)) return result;
  result->destruct();  // the only share: frees it
  return nullptr;
}

#define LUMO_TIME_TO_REAL(T, E, C)                                                                \
  template IVariantData* convertStdVector<Duration, T>(const StdVectorVariantData<Duration>&,    \
                                                       ConversionMode);                          \
  template IVariantData* convertStdVector<TimePoint, T>(const StdVectorVariantData<TimePoint>&,  \
                                                        ConversionMode);
LUMO_FOR_EACH_REAL_NUMERIC_ELEMENT_TYPE(LUMO_TIME_TO_REAL)
LUMO_TIME_TO_REAL(bool, Bool, 0x4003)
#undef LUMO_TIME_TO_REAL

}  // namespace Morvane::Lumo::Internal
