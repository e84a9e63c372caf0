#pragma once

// Conversion of counted scalars and of arrays into another element type, built on the element
// kernels (ConvertElements.h) so that a value converts alone exactly as it does inside a run.
//
// Every function returns a new object with reference count 1 owned by the caller, or null when
// the mode refuses the value; a refusal allocates nothing (scalars) or frees the result it had
// created (arrays). The source is only read.

#include "core/ArrayIndexing.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"
#include "core/variant/VariantDataFwd.h"

namespace Morvane::Lumo::Internal {

// One value of S converted to D (any of the 25 element types but PropertyPath): the kernel's
// answer for a run of one element written into a zeroed temporary, then one allocation.
template <class S, class D>
LUMO_API IVariantData* convertScalar(const ScalarVariantData<S, IVariantDataRefCounted>& source,
                                     const ConversionMode& mode);

// The 20 numeric codes (not bool, not Complex<bool>): the scalar of that type, or a new array
// with the source's dimensions and ordering. Any other code throws std::runtime_error "not a
// numeric type", whatever the mode.
template <class S>
LUMO_API IVariantData* convertScalarDataToNumeric(
    WellKnownType code, const ScalarVariantData<S, IVariantDataRefCounted>& source,
    const ConversionMode& mode);
template <class S>
LUMO_API IVariantData* convertVectorDataToNumeric(WellKnownType code,
                                                  const VectorVariantData<S>& source,
                                                  const ConversionMode& mode);
// Instances: the 24 element types a std::vector holds (not bool) and PropertyPath. Duration
// and TimePoint arrays reach the real targets through convertStdVector (ConvertTimeArraysToReal.h).
template <class S>
LUMO_API IVariantData* convertStdVectorDataToNumeric(WellKnownType code,
                                                     const StdVectorVariantData<S>& source,
                                                     const ConversionMode& mode);

// The first-level dispatch: bool and Complex<bool> here, every other code with a numeric kind
// through the numeric half above, then ZString, Duration and TimePoint; any other code throws
// std::runtime_error "unknown type". Instances: the 26 element types (arrays of PropertyPath
// in a std::vector as well).
template <class S>
LUMO_API IVariantData* dispatchScalarConversion(
    WellKnownType code, const ScalarVariantData<S, IVariantDataRefCounted>& source,
    const ConversionMode& mode);
template <class S>
LUMO_API IVariantData* dispatchVectorConversion(WellKnownType code,
                                                const VectorVariantData<S>& source,
                                                const ConversionMode& mode);
template <class S>
LUMO_API IVariantData* dispatchStdVectorConversion(WellKnownType code,
                                                   const StdVectorVariantData<S>& source,
                                                   const ConversionMode& mode);

// ---- Raw elements ---------------------------------------------------------------------------
// `data` holds the product of `dims` (0 without extents) contiguous elements of S; the caller
// guarantees it. Every result is a new VectorVariantData of the target type with a copy of the
// extents and the ordering as given, element i converted from source element i, or null when
// the mode refuses an element (a refused result is freed). An element count whose product
// does not fit in 64 bits throws std::length_error before anything is allocated.
//
// One pair (S, D of the 25 element types but PropertyPath), through the pair's kernel: the
// result's slots start at zero (false, empty), except where the kernel writes every slot
// whenever it passes (the numeric pairs).
template <class S, class D>
IVariantData* convertRawData(const ConversionMode& mode, const S* data, ArrayDimensionsView dims,
                             DataOrdering ordering);

// The target code resolved for a source type S (the 25 element types but PropertyPath), in the
// first-level order; the numeric half knows the 20 numeric codes and throws std::runtime_error
// "not a numeric type" for any other code.
template <class S>
IVariantData* convertRawDataTo(WellKnownType targetCode, const ConversionMode& mode,
                               const S* const& data, const ArrayDimensionsView& dims,
                               const DataOrdering& ordering);
template <class S>
IVariantData* convertRawDataToNumeric(WellKnownType targetCode, const ConversionMode& mode,
                                      const S* const& data, const ArrayDimensionsView& dims,
                                      const DataOrdering& ordering);

// The source code resolved first (convertRawDataByType in ConvertVariantData.h); this is its
// numeric half, for the 20 numeric source codes.
IVariantData* convertRawNumericDataByType(WellKnownType sourceCode, const WellKnownType& targetCode,
                                          const ConversionMode& mode, const void* const& data,
                                          const ArrayDimensionsView& dims,
                                          const DataOrdering& ordering);

}  // namespace Morvane::Lumo::Internal
