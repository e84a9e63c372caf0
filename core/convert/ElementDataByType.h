#pragma once

// Construction, copy and comparison of element data whose type is known only as a code at
// run time. Codes are resolved in the library's one order (detail/TypeCodeDispatch.h): a full
// operation takes the 25 codes with an element type of their own, a numeric half the 20
// numeric codes. Refused codes throw std::runtime_error ("unknown type" or "not a numeric
// type") before anything is allocated. Every object returned is new, with one share owned by
// the caller. Elements an operation creates without writing them are zero or empty.

#include <cstddef>

#include "core/ArrayIndexing.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/IVariantData.h"
#include "core/variant/ReorderDataInto.h"

namespace Morvane::Lumo::Internal {

// An array with no elements, no dimensions and row-major order.
LUMO_API IVariantData* constructEmptyVectorByType(WellKnownType code);
LUMO_API IVariantData* constructEmptyNumericVectorByType(WellKnownType code);

// A counted scalar holding a copy of the value at `value` (bytes as stored; a ZString shares
// its block).
LUMO_API IVariantData* constructScalarByType(WellKnownType code, const void* const& value);
LUMO_API IVariantData* constructNumericScalarByType(WellKnownType code, const void* const& value);

// An array holding copies of `count` elements at `data`. A shape without extents stands for
// {count}; a shape describing another count throws std::length_error "dimensions do not
// match data length". The copy* forms are the same operation for the storage adaptor.
LUMO_API IVariantData* constructVectorFromDataByType(WellKnownType code, const void* const& data,
                                                     const std::size_t& count,
                                                     const ArrayDimensionsView& dims,
                                                     const DataOrdering& ordering);
LUMO_API IVariantData* constructNumericVectorFromDataByType(WellKnownType code,
                                                            const void* const& data,
                                                            const std::size_t& count,
                                                            const ArrayDimensionsView& dims,
                                                            const DataOrdering& ordering);
LUMO_API IVariantData* copyVectorFromDataByType(WellKnownType code, const void* const& data,
                                                const std::size_t& count,
                                                const ArrayDimensionsView& dims,
                                                const DataOrdering& ordering);
LUMO_API IVariantData* copyNumericVectorFromDataByType(WellKnownType code, const void* const& data,
                                                       const std::size_t& count,
                                                       const ArrayDimensionsView& dims,
                                                       const DataOrdering& ordering);

// As constructNumericVectorFromDataByType, but the shape is used as given: no extents with a
// count above 0 is a mismatch.
LUMO_API IVariantData* constructNumericVectorCopyByType(WellKnownType code, const void* const& data,
                                                        const std::size_t& count,
                                                        const ArrayDimensionsView& dims,
                                                        const DataOrdering& ordering);

// An array of the shape (0 elements without extents) whose elements are zero or empty.
LUMO_API IVariantData* constructEmptyVectorWithDimensionsByType(WellKnownType code,
                                                                const ArrayDimensionsView& dims,
                                                                const DataOrdering& ordering);
LUMO_API IVariantData* constructEmptyNumericVectorWithDimensionsByType(
    WellKnownType code, const ArrayDimensionsView& dims, const DataOrdering& ordering);

// An array of the shape whose first min(new count, source count) elements are copied from the
// source's storage in storage order; the source is only read.
LUMO_API IVariantData* reshapeToVectorByType(WellKnownType code, const IVariantData& source,
                                             const ArrayDimensionsView& dims,
                                             const DataOrdering& ordering);
LUMO_API IVariantData* reshapeNumericToVectorByType(WellKnownType code, const IVariantData& source,
                                                    const ArrayDimensionsView& dims,
                                                    const DataOrdering& ordering);

// Fills `target` (same shape, other ordering) from `source` for a numeric code; the two
// transmute views share this one operation.
template <class View>
void reorderDataByType(WellKnownType code, IVariantData* const& source, IVariantData* const& target) {
  dispatchNumericTypeCode(code, [&]<class T>() { reorderDataInto<T>(*source, *target); });
}

// True when the first `count` elements at a and b are pairwise equal (always for count 0):
// bytes for bool, integers and their complex forms, Duration and TimePoint; floating-point
// equality for float, double and std::complex (NaN equals nothing, -0 equals +0); length and
// bytes for ZString. The Identical forms apply the same rules for the identity test.
LUMO_API bool areStoredElementsEqualByType(WellKnownType code, const void* const& a,
                                           const void* const& b, const std::size_t& count);
LUMO_API bool areStoredNumericElementsEqualByType(WellKnownType code, const void* const& a,
                                                  const void* const& b, const std::size_t& count);
LUMO_API bool areStoredElementsIdenticalByType(WellKnownType code, const void* const& a,
                                               const void* const& b, const std::size_t& count);
LUMO_API bool areStoredNumericElementsIdenticalByType(WellKnownType code, const void* const& a,
                                                      const void* const& b,
                                                      const std::size_t& count);

}  // namespace Morvane::Lumo::Internal
