#include "core/convert/ConvertVariantData.h"

#include <string>
#include <type_traits>

#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/ConvertDispatch.h"
#include "core/convert/ElementDataByType.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/detail/VariantTypeLists.h"

namespace Morvane::Lumo::Internal {
namespace {

bool isValidConversionMode(ConversionMode mode) { return static_cast<std::uint32_t>(mode) <= 2; }

// An array converted to its own type copies the elements its shape covers (the first ones of
// the storage); an empty array converts in any mode.
template <class T>
IVariantData* convertArray(WellKnownType code, const IVariantData& source, ConversionMode mode) {
  return dispatchTypeCode(code, [&]<class D>() -> IVariantData* {
    if constexpr (std::is_same_v<D, T>) {
      const ArrayDimensionsView dims = source.dimensions();
      if (checkedElementCount(dims) == 0 || isValidConversionMode(mode))
        return VectorVariantData<T>::createFilledFrom(source, dims, source.dataOrdering());
    }
    return nullptr;
  });
}

}  // namespace

template <class S>
IVariantData* convertScalarDataTo(WellKnownType code,
                                  const ScalarVariantData<S, IVariantDataRefCounted>& source,
                                  ConversionMode mode) {
  return dispatchScalarConversion<S>(code, source, mode);
}

template <class T>
IVariantData* convertVectorDataTo(WellKnownType code, const VectorVariantData<T>& source,
                                  ConversionMode mode) {
  if constexpr (std::is_same_v<T, std::string>)
    return convertArray<T>(code, source, mode);
  else
    return dispatchVectorConversion<T>(code, source, mode);
}

template <class S>
IVariantData* convertStdVectorDataTo(WellKnownType code, const StdVectorVariantData<S>& source,
                                     ConversionMode mode) {
  if constexpr (std::is_same_v<S, PropertyPath>)
    return dispatchStdVectorConversion<S>(code, source, mode);
  else
    return convertArray<S>(code, source, mode);
}

IVariantData* convertRawDataByType(WellKnownType sourceCode, const WellKnownType& targetCode,
                                   const ConversionMode& mode, const void* const& data,
                                   const ArrayDimensionsView& dims, const DataOrdering& ordering) {
  return dispatchTypeCode(sourceCode, [&]<class S>() -> IVariantData* {
    return dispatchTypeCode(targetCode, [&]<class D>() -> IVariantData* {
      if constexpr (std::is_same_v<D, S>) {
        const std::uint64_t n = checkedElementCount(dims);
        if (n == 0 || isValidConversionMode(mode)) return VectorVariantData<S>::create(data, n, dims, ordering);
      }
      return nullptr;
    });
  });
}

#define LUMO_INSTANTIATE_CONVERSIONS(T, E, C)                                                  \
  LUMO_VARIANT_IF_IN(All, E,                                                                  \
                     template IVariantData* convertScalarDataTo<T>(                           \
                         WellKnownType, const ScalarVariantData<T, IVariantDataRefCounted>&,  \
                         ConversionMode);                                                     \
                     template IVariantData* convertVectorDataTo<T>(                           \
                         WellKnownType, const VectorVariantData<T>&, ConversionMode);)        \
  LUMO_VARIANT_IF_IN(NoPathNoBool, E,                                                         \
                     template IVariantData* convertStdVectorDataTo<T>(                        \
                         WellKnownType, const StdVectorVariantData<T>&, ConversionMode);)
LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_INSTANTIATE_CONVERSIONS)
#undef LUMO_INSTANTIATE_CONVERSIONS

template IVariantData* convertVectorDataTo<std::string>(WellKnownType,
                                                        const VectorVariantData<std::string>&,
                                                        ConversionMode);
template IVariantData* convertStdVectorDataTo<PropertyPath>(WellKnownType,
                                                            const StdVectorVariantData<PropertyPath>&,
                                                            ConversionMode);

}  // namespace Morvane::Lumo::Internal
