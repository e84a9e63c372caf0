/*
 * Defines the conversion entry points of ConvertVariantData.h. Counted scalars, arrays and
 * std-vector arrays pass straight to the matching dispatcher of ConvertDispatch.h, which owns the
 * target-code order and the kernels. Raw elements first turn their source code into a typed
 * pointer: the dispatcher picks the row for the direct codes itself, or the numeric half does it,
 * and either way convertRawDataTo then resolves the target code. The explicit instantiations at
 * the end fix the element types each entry exists for.
 */
#include "core/convert/ConvertVariantData.h"

#include <string>

#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/ConvertDispatch.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/detail/VariantTypeLists.h"

namespace Morvane::Lumo::Internal {

// The new object, or null on refusal, comes back from the dispatcher untouched, so the caller owns
// its single share.
template <class S>
IVariantData* convertScalarDataTo(WellKnownType code,
                                  const ScalarVariantData<S, IVariantDataRefCounted>& source,
                                  ConversionMode mode) {
  return dispatchScalarConversion<S>(code, source, mode);
}

template <class T>
IVariantData* convertVectorDataTo(WellKnownType code, const VectorVariantData<T>& source,
                                  ConversionMode mode) {
  return dispatchVectorConversion<T>(code, source, mode);
}

template <class S>
IVariantData* convertStdVectorDataTo(WellKnownType code, const StdVectorVariantData<S>& source,
                                     ConversionMode mode) {
  return dispatchStdVectorConversion<S>(code, source, mode);
}

// The source code picks the row in the first-level order (bool, Complex<bool>, the numeric
// half, ZString, Duration, TimePoint), so a bad source code is reported before the target's.
IVariantData* convertRawDataByType(WellKnownType sourceCode, const WellKnownType& targetCode,
                                   const ConversionMode& mode, const void* const& data,
                                   const ArrayDimensionsView& dims, const DataOrdering& ordering) {
  // The cast is valid only because the caller guarantees that data holds elements of the type
  // named by sourceCode.
  const auto row = [&]<class S>() {
    return convertRawDataTo<S>(targetCode, mode, static_cast<const S*>(data), dims, ordering);
  };
  return dispatchDirectOrNumeric(sourceCode, row, [&] {
    // A source code that matches none of the direct rows lands here, so the numeric half resolves
    // it a second time among the 20 numeric codes.
    return convertRawNumericDataByType(sourceCode, targetCode, mode, data, dims, ordering);
  });
}

// It is also declared in ConvertDispatch.h, so a caller that already knows the source is numeric
// can enter here and skip the bool, Complex<bool>, text and time rows.
IVariantData* convertRawNumericDataByType(WellKnownType sourceCode, const WellKnownType& targetCode,
                                          const ConversionMode& mode, const void* const& data,
                                          const ArrayDimensionsView& dims,
                                          const DataOrdering& ordering) {
  return dispatchNumericTypeCode(sourceCode, [&]<class S>() {
    return convertRawDataTo<S>(targetCode, mode, static_cast<const S*>(data), dims, ordering);
  });
}

// Counted scalars and arrays exist for every type in the All list, std-vector entries only for the
// NoPathNoBool list. The explicit instances below add std::string arrays and PropertyPath
// std-vectors.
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
// PropertyPath is outside NoPathNoBool yet is held in std::vector arrays, so its std-vector entry
// is instantiated on its own.
template IVariantData* convertStdVectorDataTo<PropertyPath>(WellKnownType,
                                                            const StdVectorVariantData<PropertyPath>&,
                                                            ConversionMode);

}  // namespace Morvane::Lumo::Internal
