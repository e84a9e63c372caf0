#pragma once

// The 22 flat functions over variant data objects: the whole interface of ZVariantAbi, so a
// client depends only on these names and signatures, never on the data classes' layout.
//
// Conventions for every function but _constructNull:
//  - the first argument is the caller's error record; it is cleared on entry and describes
//    the failure on return, when the function returns its zero result. Nothing is thrown.
//  - data pointers must not be null (except for _destruct).
//  - an IVariantData* returned gives the caller one share, given back with _destruct or
//    consumed by one of the consuming functions. A consuming function gives up the caller's
//    share only after its operation succeeded: after a failure every share is still held.
//  - a view argument is read during the call only; a view returned points into the data
//    object and lives as long as the caller's share, until the object is reshaped.

#include <cstddef>

#include "core/ArrayIndexing.h"
#include "core/CApiError.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"
#include "core/variant/VariantDataFwd.h"

namespace Morvane::Lumo {
class ExternalVariantStorageInterface;
}

#if defined(__clang__)
#  pragma clang diagnostic push
// The value types returned (codes, views) are plain data of fixed layout.
#  pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

// The static null data, the same on every call; it counts no shares. Cannot fail.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_constructNull();

// A new counted scalar holding a copy of `*value` of type `code` (a ZString shares its block).
// Failure: null ("unknown type" / "not a numeric type" for a code without element type).
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_constructScalar(
    Morvane::Lumo::Internal::CApiErrorInfo* info, const void* value, Morvane::Lumo::WellKnownType code);

// A new array holding copies of `count` elements at `data`; no extents with count > 0 means
// {count}. Failure: null ("dimensions do not match data length", unknown codes).
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_constructArray(
    Morvane::Lumo::Internal::CApiErrorInfo* info, const void* data, Morvane::Lumo::WellKnownType code,
    std::size_t count, Morvane::Lumo::ArrayDimensionsView dims, Morvane::Lumo::DataOrdering ordering);

// A new array of the shape for the caller to fill through _mutableStoredData; its elements
// start zero or empty. Failure: null.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_createWithAllocatedArray(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::WellKnownType code,
    Morvane::Lumo::ArrayDimensionsView dims, Morvane::Lumo::DataOrdering ordering);

// A new adaptor over the client's storage (see ExternalVariantStorage.h). Failure: null.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_createWithExternalStorage(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::ExternalVariantStorageInterface* storage);

// New views (see TransmuteVariant.h) that take over the caller's share of `wrapped`.
// Failure: null, and the caller still holds `wrapped`.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_constructTransmuteComplexToRealVariant(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* wrapped);
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_constructTransmuteRealToComplexVariant(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* wrapped);

// One more share of `data`, returned. Failure: null.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_copy(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* data);

// Gives back one share; the last one frees the object. Null is accepted and ignored.
LUMO_C_API void ZVariantData_C_API_destruct(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                            Morvane::Lumo::Internal::IVariantData* data);

// The address of the first stored element (borrowed). Failure: null.
LUMO_C_API const void* ZVariantData_C_API_constStoredData(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                                          Morvane::Lumo::Internal::IVariantData* data);

// Consumes the caller's share of `data` and returns the object the caller alone holds (itself
// or a clone), to be stored in place of `data`; writes its element address to `*elements`.
// Failure: null, `*elements` unchanged, `data` still held.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_mutableStoredData(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* data, void** elements);

// Queries; failure: 0, a view with no extents and a null pointer, false, row-major, code 0.
LUMO_C_API std::size_t ZVariantData_C_API_numberAllocatedElements(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                                                  Morvane::Lumo::Internal::IVariantData* data);
LUMO_C_API Morvane::Lumo::ArrayDimensionsView ZVariantData_C_API_dimensions(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* data);
LUMO_C_API bool ZVariantData_C_API_isScalarStorage(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                                   Morvane::Lumo::Internal::IVariantData* data);
LUMO_C_API Morvane::Lumo::DataOrdering ZVariantData_C_API_dataOrdering(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                                                       Morvane::Lumo::Internal::IVariantData* data);
LUMO_C_API Morvane::Lumo::WellKnownType ZVariantData_C_API_wellKnownDataType(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* data);

// `data` with one more share when `code` is its own code, else a new converted object, or
// null when the mode rejects a value (the record then stays clear). Failure: null.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_convertDataTo(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* data,
    Morvane::Lumo::WellKnownType code, Morvane::Lumo::ConversionMode mode);

// Consumes the caller's share of `data` and returns a share of the data in `ordering` (which
// may be `data` itself). Failure: null, `data` still held.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_reorderData(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* data,
    Morvane::Lumo::DataOrdering ordering);

// Gives `data` the shape in place, or fails leaving it unchanged.
LUMO_C_API void ZVariantData_C_API_reshapeNoRealloc(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                                    Morvane::Lumo::Internal::IVariantData* data,
                                                    Morvane::Lumo::ArrayDimensionsView dims);

// A new array of `target`'s element type and the shape, filled from `source`'s storage in
// order; consumes the caller's share of `source` (target is only read). Failure: null.
LUMO_C_API Morvane::Lumo::Internal::IVariantData* ZVariantData_C_API_reshapeToZVariant(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::IVariantData* target,
    Morvane::Lumo::Internal::IVariantData* source, Morvane::Lumo::ArrayDimensionsView dims,
    Morvane::Lumo::DataOrdering ordering);

// Identity and equivalence (see VariantDataComparison.h). Failure: false.
LUMO_C_API bool ZVariantData_C_API_isIdenticalTo(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                                 Morvane::Lumo::Internal::IVariantData* a,
                                                 Morvane::Lumo::Internal::IVariantData* b);
LUMO_C_API bool ZVariantData_C_API_isEquivalentTo(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                                  Morvane::Lumo::Internal::IVariantData* a,
                                                  Morvane::Lumo::Internal::IVariantData* b,
                                                  Morvane::Lumo::ConversionMode mode);

#if defined(__clang__)
#  pragma clang diagnostic pop
#endif
