// Time arrays into real arrays through the pair's array kernel, as every array conversion: the
// result is made first, with zero slots, and freed again when the kernel refuses the run.

#include "core/convert/ConvertTimeArraysToReal.h"

#include "core/convert/detail/DispatchInstantiation.h"

namespace Morvane::Lumo::Internal {

template <class S, class D>
IVariantData* convertStdVector(const StdVectorVariantData<S>& source, ConversionMode mode) {
  return Detail::convertVector<S, D>(source, mode);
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
