#pragma once

// The conversion entry points behind convertDataTo of the scalar and array data classes.
// Each returns a new object with one share for the caller, or null when the mode rejects the
// data; a target code that names no element type throws std::runtime_error ("not a numeric
// type" when its low four bits are not zero, "unknown type" otherwise), whatever the mode.
//
// Counted scalars, arrays (std::string arrays too), std-vector arrays and raw elements convert
// by the element kernels through the dispatchers of ConvertDispatch.h; in-buffer scalars
// convert as one element of their pair's kernel (ConvertNonCountedScalar.h). So a value gives
// the same answer alone as inside any array.

#include "core/ArrayIndexing.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"
#include "core/variant/VariantDataFwd.h"

namespace Morvane::Lumo::Internal {

// Counted scalars (the 26 element types).
template <class S>
LUMO_API IVariantData* convertScalarDataTo(WellKnownType code,
                                           const ScalarVariantData<S, IVariantDataRefCounted>& source,
                                           ConversionMode mode);

// In-buffer scalars (25 element types without PropertyPath, and std::string). The result is
// always a counted heap scalar; defined in ConvertNonCountedScalar.cpp.
template <class S>
LUMO_API IVariantData* convertNonCountedScalarDataTo(
    WellKnownType code, const ScalarVariantData<S, IVariantDataNonRefCounted>& source,
    ConversionMode mode);

// Arrays (26 element types and std::string): the result keeps the source's dimensions and
// ordering and converts only the elements its shape covers.
template <class T>
LUMO_API IVariantData* convertVectorDataTo(WellKnownType code, const VectorVariantData<T>& source,
                                           ConversionMode mode);

// Std-vector arrays (24 element types and PropertyPath); the result is a VectorVariantData
// sized by the source's shape, whose elements alone are converted.
template <class S>
LUMO_API IVariantData* convertStdVectorDataTo(WellKnownType code,
                                              const StdVectorVariantData<S>& source,
                                              ConversionMode mode);

// Raw elements known only by their code: `data` holds the product of `dims` (0 without extents)
// contiguous elements of `sourceCode`, which the caller guarantees; the result is a new array
// of `targetCode` with a copy of the extents and the ordering as given, or null when the mode
// rejects an element. The source code is resolved before the target code; custom types (0x20)
// are refused as "unknown type". A product of the extents beyond 64 bits throws
// std::length_error before anything is allocated.
LUMO_API IVariantData* convertRawDataByType(WellKnownType sourceCode, const WellKnownType& targetCode,
                                            const ConversionMode& mode, const void* const& data,
                                            const ArrayDimensionsView& dims,
                                            const DataOrdering& ordering);

}  // namespace Morvane::Lumo::Internal
