/*
 * Adapts client-owned array storage to the variant data interface. While attached, most queries
 * are forwarded to the interface, and the extents are copied into buffers the adaptor keeps. After
 * detach, every call goes to fallback_, a copy of which the adaptor holds one share.
 * constructVariantExternal checks the storage, creates the adaptor and installs the callback
 * through which the client triggers detach.
 */
#include "core/variant/ExternalVariantStorage.h"

#include <algorithm>
#include <stdexcept>

#include "core/convert/ConvertVariantData.h"
#include "core/convert/ElementDataByType.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/detail/CheckedSize.h"

namespace Morvane::Lumo {

void ExternalVariantStorageInterface::reservedSlot() {}

}  // namespace Morvane::Lumo

namespace Morvane::Lumo::Internal {

ExternalVariantStorageAdaptor::~ExternalVariantStorageAdaptor() {
  // While attached, the client's storage is handed back through release. Once detached, only the
  // adaptor's share of its own copy is dropped.
  if (storage_ != nullptr) {
    // The callback holds this adaptor's address; a client that called it now would detach
    // freed memory.
    storage_->detachCallback = nullptr;
    storage_->release();
  } else if (fallback_ != nullptr) {
    fallback_->destruct();
  }
}

std::size_t ExternalVariantStorageAdaptor::numberAllocatedElements() const {
  return storage_ ? storage_->numberAllocatedElements() : fallback_->numberAllocatedElements();
}

ArrayDimensionsView ExternalVariantStorageAdaptor::dimensions() const {
  if (storage_ == nullptr) return fallback_->dimensions();
  const ArrayDimensionsView fresh = storage_->dimensions();
  if (!std::equal(fresh.begin(), fresh.end(), dims_.begin(), dims_.end())) {
    // Example: dims_ holds {2,3} with capacity 2, and the client now reports {2,3,4}. A new buffer
    // of capacity max(3, 4) = 4 is reserved, and the old buffer moves intact into retiredDims_, so
    // a view handed out earlier still points at live memory.
    if (fresh.count > dims_.capacity()) {
      std::vector<std::uint64_t> larger;
      larger.reserve(std::max<std::size_t>(fresh.count, 2 * dims_.capacity()));
      retiredDims_.push_back(std::move(dims_));  // a caller may still view it
      dims_ = std::move(larger);
    }
    dims_.assign(fresh.begin(), fresh.end());  // within capacity: the buffer stays
  }
  // The view points into dims_. It stays readable after later calls, but its contents follow the
  // latest extents whenever they fit the capacity.
  return {dims_.data(), dims_.size()};
}

DataOrdering ExternalVariantStorageAdaptor::dataOrdering() const {
  return storage_ ? storage_->dataOrdering() : fallback_->dataOrdering();
}

WellKnownType ExternalVariantStorageAdaptor::wellKnownDataType() const {
  return storage_ ? storage_->wellKnownDataType() : fallback_->wellKnownDataType();
}

IVariantData* ExternalVariantStorageAdaptor::reorderData(DataOrdering ordering) {
  if (storage_ != nullptr) throw std::runtime_error("Not implemented!");
  return fallback_->reorderData(ordering);
}

void ExternalVariantStorageAdaptor::reshapeNoRealloc(ArrayDimensionsView dims) {
  if (storage_ != nullptr)
    storage_->reshapeNoRealloc(dims);
  else
    fallback_->reshapeNoRealloc(dims);
}

IVariantData* ExternalVariantStorageAdaptor::reshapeToZVariant(IVariantData* source,
                                                               ArrayDimensionsView dims,
                                                               DataOrdering ordering) {
  // Takes this adaptor's element type, not the source's, to choose the vector type that is then
  // filled from source.
  return reshapeToVectorByType(wellKnownDataType(), *source, dims, ordering);
}

const void* ExternalVariantStorageAdaptor::constStoredData() const {
  return storage_ ? storage_->constStoredData() : fallback_->constStoredData();
}

void* ExternalVariantStorageAdaptor::mutableStoredData() {
  return storage_ ? storage_->mutableStoredData() : fallback_->mutableStoredData();
}

IVariantData* ExternalVariantStorageAdaptor::convertDataTo(WellKnownType code,
                                                           ConversionMode mode) const {
  if (storage_ == nullptr) return fallback_->convertDataTo(code, mode);
  const WellKnownType own = storage_->wellKnownDataType();
  const DataOrdering ordering = storage_->dataOrdering();
  // dimensions() refreshes the cached extents, so the shape that is checked and passed on is the
  // interface's current one. Example: extents {3,4} describe 12 elements, so a storage reporting
  // 10 allocated is refused.
  const ArrayDimensionsView dims = dimensions();
  // The conversion reads every element the shape describes: a client whose storage holds
  // fewer is refused rather than read past.
  if (checkedElementCount(dims) > storage_->numberAllocatedElements()) throwDimensionsMismatch();
  return convertRawDataByType(own, code, mode, storage_->constStoredData(), dims, ordering);
}

IVariantData* ExternalVariantStorageAdaptor::clone() const {
  // Copies numberAllocatedElements elements, which can be more than the shape describes, together
  // with the current shape and ordering.
  const std::size_t count = numberAllocatedElements();
  const ArrayDimensionsView dims = dimensions();
  return copyVectorFromDataByType(wellKnownDataType(), constStoredData(), count, dims,
                                  dataOrdering());
}

void ExternalVariantStorageAdaptor::detach() {
  const WellKnownType code = wellKnownDataType();
  // The copy is built before any state changes, so a throw leaves the adaptor attached or on its
  // previous copy. A repeated detach copies the previous copy and then drops it.
  IVariantData* copy = storage_ ? convertDataTo(code, ConversionMode::Unchecked)
                                : fallback_->convertDataTo(code, ConversionMode::Unchecked);
  // A copy to the own type in Unchecked mode always succeeds; guard the state all the same.
  if (copy == nullptr) throw std::runtime_error("cannot copy the external storage");
  if (fallback_ != nullptr) fallback_->destruct();
  fallback_ = copy;
  storage_ = nullptr;
}

IVariantData* constructVariantExternal(ExternalVariantStorageInterface* storage) {
  if (storage == nullptr) throw std::invalid_argument("no external storage");
  checkTypeCode(storage->wellKnownDataType());  // custom and unknown codes cannot be lent
  // The adaptor starts with a single share, the caller's. The callback holds none, which is why
  // the destructor clears it.
  auto* adaptor = new ExternalVariantStorageAdaptor(storage);
  // A callable of one pointer is stored inside the std::function: nothing below can throw.
  storage->detachCallback = [adaptor] { adaptor->detach(); };
  return adaptor;
}

}  // namespace Morvane::Lumo::Internal
