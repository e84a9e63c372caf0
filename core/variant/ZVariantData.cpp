/*
 * Each flat function forwards to the data object's virtual methods inside runCApi, which takes the
 * caller's error record, so a client reaches the data only through these entry points. Functions
 * that build objects return a fresh share, while _copy and the same-code path of _convertDataTo
 * add a share to the existing object and return its address. _reorderData and _reshapeToZVariant
 * give up the caller's share only after their operation returned, so a failure reported through
 * the record leaves that share with the caller. ZVariantAbi calls these through callCApi, which
 * rethrows what the record reports.
 */
#include "core/variant/ZVariantData.h"

#include "core/convert/ElementDataByType.h"
#include "core/detail/CApiFrame.h"
#include "core/variant/ExternalVariantStorage.h"
#include "core/variant/NullVariantData.h"
#include "core/variant/TransmuteVariant.h"
#include "core/variant/VariantDataComparison.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;

// Takes no error record, so ZVariantAbi's initNull calls it directly rather than through callCApi.
IVariantData* ZVariantData_C_API_constructNull() { return constructVariantNull(); }

IVariantData* ZVariantData_C_API_constructScalar(CApiErrorInfo* info, const void* value, WellKnownType code) {
  return runCApi(info, [&] { return constructScalarByType(code, value); });
}

IVariantData* ZVariantData_C_API_constructArray(CApiErrorInfo* info, const void* data, WellKnownType code,
                                                std::size_t count, ArrayDimensionsView dims,
                                                DataOrdering ordering) {
  return runCApi(info, [&] { return constructVectorFromDataByType(code, data, count, dims, ordering); });
}

// Elements start zero or empty rather than with whatever the heap held.
IVariantData* ZVariantData_C_API_createWithAllocatedArray(CApiErrorInfo* info, WellKnownType code,
                                                          ArrayDimensionsView dims, DataOrdering ordering) {
  return runCApi(info, [&] { return constructEmptyVectorWithDimensionsByType(code, dims, ordering); });
}

IVariantData* ZVariantData_C_API_createWithExternalStorage(CApiErrorInfo* info,
                                                           ExternalVariantStorageInterface* storage) {
  return runCApi(info, [&] { return constructVariantExternal(storage); });
}

IVariantData* ZVariantData_C_API_constructTransmuteComplexToRealVariant(CApiErrorInfo* info,
                                                                        IVariantData* wrapped) {
  return runCApi(info, [&] { return constructTransmuteComplexToRealVariant(wrapped); });
}

IVariantData* ZVariantData_C_API_constructTransmuteRealToComplexVariant(CApiErrorInfo* info,
                                                                        IVariantData* wrapped) {
  return runCApi(info, [&] { return constructTransmuteRealToComplexVariant(wrapped); });
}

// Raises the count of the same object and returns its address, so the caller then holds two shares
// to give back separately.
IVariantData* ZVariantData_C_API_copy(CApiErrorInfo* info, IVariantData* data) {
  return runCApi(info, [&] {
    data->copy();
    return data;
  });
}

void ZVariantData_C_API_destruct(CApiErrorInfo* info, IVariantData* data) {
  runCApi(info, [&] {
    if (data != nullptr) data->destruct();
  });
}

const void* ZVariantData_C_API_constStoredData(CApiErrorInfo* info, IVariantData* data) {
  return runCApi(info, [&] { return data->constStoredData(); });
}

IVariantData* ZVariantData_C_API_mutableStoredData(CApiErrorInfo* info, IVariantData* data, void** elements) {
  return runCApi(info, [&] {
    // makeUnique takes the caller's share and returns an object held alone, as in
    // ZVariantDirectStorage::mutableStoredData. `*elements` is written only after that succeeded,
    // and the caller must store `unique` in place of `data`.
    IVariantData* unique = data->makeUnique();
    *elements = unique->mutableStoredData();
    return unique;
  });
}

std::size_t ZVariantData_C_API_numberAllocatedElements(CApiErrorInfo* info, IVariantData* data) {
  return runCApi(info, [&] { return data->numberAllocatedElements(); });
}

ArrayDimensionsView ZVariantData_C_API_dimensions(CApiErrorInfo* info, IVariantData* data) {
  return runCApi(info, [&] { return data->dimensions(); });
}

bool ZVariantData_C_API_isScalarStorage(CApiErrorInfo* info, IVariantData* data) {
  return runCApi(info, [&] { return data->isScalarStorage(); });
}

DataOrdering ZVariantData_C_API_dataOrdering(CApiErrorInfo* info, IVariantData* data) {
  return runCApi(info, [&] { return data->dataOrdering(); });
}

WellKnownType ZVariantData_C_API_wellKnownDataType(CApiErrorInfo* info, IVariantData* data) {
  return runCApi(info, [&] { return data->wellKnownDataType(); });
}

IVariantData* ZVariantData_C_API_convertDataTo(CApiErrorInfo* info, IVariantData* data, WellKnownType code,
                                               ConversionMode mode) {
  return runCApi(info, [&] {
    // For its own code the object itself is returned with one more share, so the result is always
    // a share of its own that ZVariantAbi's convertDataTo wraps and later gives back. For example,
    // asking a double value for the double code returns the same pointer with its count raised.
    if (data->wellKnownDataType() != code) return data->convertDataTo(code, mode);
    data->copy();
    return data;
  });
}

IVariantData* ZVariantData_C_API_reorderData(CApiErrorInfo* info, IVariantData* data, DataOrdering ordering) {
  return runCApi(info, [&] {
    IVariantData* result = data->reorderData(ordering);
    // The caller's share is given back only after reorderData returned, so an exception reported
    // through the record leaves `data` held.
    data->destruct();
    return result;
  });
}

void ZVariantData_C_API_reshapeNoRealloc(CApiErrorInfo* info, IVariantData* data, ArrayDimensionsView dims) {
  runCApi(info, [&] { data->reshapeNoRealloc(dims); });
}

IVariantData* ZVariantData_C_API_reshapeToZVariant(CApiErrorInfo* info, IVariantData* target,
                                                   IVariantData* source, ArrayDimensionsView dims,
                                                   DataOrdering ordering) {
  return runCApi(info, [&] {
    IVariantData* result = target->reshapeToZVariant(source, dims, ordering);
    // `source` is consumed only once the new array exists, and a null source is skipped here.
    if (source != nullptr) source->destruct();
    return result;
  });
}

bool ZVariantData_C_API_isIdenticalTo(CApiErrorInfo* info, IVariantData* a, IVariantData* b) {
  // Both objects are dereferenced, so neither may be null.
  return runCApi(info, [&] { return isIdenticalTo(*a, *b); });
}

bool ZVariantData_C_API_isEquivalentTo(CApiErrorInfo* info, IVariantData* a, IVariantData* b,
                                       ConversionMode mode) {
  return runCApi(info, [&] { return isEquivalentTo(*a, *b, mode); });
}
