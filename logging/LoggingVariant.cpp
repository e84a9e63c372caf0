#include "logging/LoggingVariant.h"

#include <algorithm>

#include "core/convert/ElementDataByType.h"
#include "core/convert/detail/TypeCodeDispatch.h"

namespace Morvane::Lumo::Internal {
namespace {

// The conversion rule of the logging pointers: the target code is checked first (a code that
// names no element type throws whatever the mode); then only Checked converts, and only when
// there is at least one element and every pointer is null; the result has the source's shape
// and holds the target's zero value.
template <class T>
IVariantData* ConvertNullPointers(WellKnownType code, const IVariantData& source, ConversionMode mode) {
  checkTypeCode(code);
  if (mode != ConversionMode::Checked) return nullptr;
  const auto* elements = static_cast<const T*>(source.constStoredData());
  const std::size_t count = source.numberAllocatedElements();
  if (count == 0 || std::any_of(elements, elements + count, [](const T& p) { return p != nullptr; })) return nullptr;
  return constructEmptyVectorWithDimensionsByType(code, source.dimensions(), source.dataOrdering());
}

}  // namespace

#define QUENLY_DEFINE_POINTER_CONVERSIONS(T)                                                                  \
  template <>                                                                                                 \
  IVariantData* convertScalarDataTo<T>(WellKnownType code, const ScalarVariantData<T, IVariantDataRefCounted>& source, \
                                       ConversionMode mode) {                                                 \
    return ConvertNullPointers<T>(code, source, mode);                                                        \
  }                                                                                                           \
  template <>                                                                                                 \
  IVariantData* convertVectorDataTo<T>(WellKnownType code, const VectorVariantData<T>& source,                \
                                       ConversionMode mode) {                                                 \
    return ConvertNullPointers<T>(code, source, mode);                                                        \
  }
QUENLY_VARIANT_POINTER_TYPES(QUENLY_DEFINE_POINTER_CONVERSIONS)
#undef QUENLY_DEFINE_POINTER_CONVERSIONS

}  // namespace Morvane::Lumo::Internal
