#pragma once

// The variant value: one data object behind IVariantData with value semantics. Copying shares
// counted data (copy on write through makeUnique), moving hands it over, destroying gives up
// the share. ZVariant keeps small scalars in its own 32-byte buffer instead of on the heap.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/variant/IVariantData.h"
#include "core/variant/NullVariantData.h"
#include "core/variant/ScalarVariantData.h"

namespace Morvane::Lumo {

namespace Internal {

// Element types a variant can be built from by value (all but PropertyPath).
template <class T>
concept VariantScalarType =
    ElementTypeTraits<T>::isListed && !std::is_same_v<T, PropertyPath>;

// The storage of ZVariant, shared in this layout by every library that compiles it.
// Invariant: data == buffer exactly when the data object lives in the buffer (then it is this
// variant's alone); otherwise data is a share of a counted object, the static null data, or
// null after the variant was moved from.
struct LUMO_API ZVariantDirectStorage {
  IVariantData* data;
  alignas(8) unsigned char buffer[kVariantBufferSize];

  bool holdsDataInBuffer() const noexcept { return static_cast<const void*>(data) == buffer; }

  WellKnownType wellKnownDataType() const { return data->wellKnownDataType(); }
  ArrayDimensionsView dimensions() const { return data->dimensions(); }
  DataOrdering dataOrdering() const { return data->dataOrdering(); }
  bool isScalarStorage() const { return data->isScalarStorage(); }
  const std::type_info* typeInfo() const { return data->typeInfo(); }
  std::size_t numberAllocatedElements() const { return data->numberAllocatedElements(); }
  const void* constStoredData() const { return data->constStoredData(); }

  // Makes the data this variant's alone (a shared object is cloned) and returns its elements.
  void* mutableStoredData() {
    data = data->makeUnique();
    return data->mutableStoredData();
  }

 protected:
  void initNull() noexcept { data = constructVariantNull(); }
  void initShare(IVariantData* share) noexcept { data = share; }

  template <class T>
  void initScalar(T value) {
    data = constructVariantScalar<T>(buffer, sizeof buffer, std::move(value));
  }

  void initCopy(const ZVariantDirectStorage& source) {
    if (source.holdsDataInBuffer()) {
      data = copyConstructVariantScalar(buffer, sizeof buffer, source);
    } else {
      data = source.data;
      if (data != nullptr) data->copy();
    }
  }

  // Leaves `source` without data; a scalar in its buffer is rebuilt in ours and the moved-from
  // one is ended in place.
  void initMove(ZVariantDirectStorage& source) noexcept {
    if (source.holdsDataInBuffer()) {
      data = moveConstructVariantScalar(buffer, sizeof buffer, source);
      source.data->~IVariantData();
    } else {
      data = source.data;
    }
    source.data = nullptr;
  }

  void release() noexcept {
    if (holdsDataInBuffer())
      data->~IVariantData();
    else if (data != nullptr)
      data->destruct();
  }
};
static_assert(sizeof(ZVariantDirectStorage) == 40 && offsetof(ZVariantDirectStorage, buffer) == 8,
              "ZVariant's layout is shared with every library that compiles it");

}  // namespace Internal

template <class S>
class ZVariantGeneric : public S {
 public:
  // The empty value (the static null data).
  ZVariantGeneric() noexcept { S::initNull(); }

  template <Internal::VariantScalarType T>
  explicit ZVariantGeneric(T value) {
    S::template initScalar<T>(std::move(value));
  }

  // Takes over one share of `data` (as returned by a factory or a data operation).
  explicit ZVariantGeneric(Internal::IVariantData* data) noexcept { S::initShare(data); }

  ZVariantGeneric(const ZVariantGeneric& other) { S::initCopy(other); }
  ZVariantGeneric(ZVariantGeneric&& other) noexcept { S::initMove(other); }

  ZVariantGeneric& operator=(ZVariantGeneric&& other) noexcept {
    if (this != &other) {
      S::release();
      S::initMove(other);
    }
    return *this;
  }

  ZVariantGeneric& operator=(const ZVariantGeneric& other) {
    if (this != &other) *this = ZVariantGeneric(other);
    return *this;
  }

  ~ZVariantGeneric() { S::release(); }

  // True for the null value and for arrays without elements.
  bool isEmpty() const {
    const ArrayDimensionsView dims = this->dimensions();
    if (dims.count == 0) return true;
    for (std::uint64_t i = 0; i < dims.count; ++i)
      if (dims.dims[i] == 0) return true;
    return false;
  }
};

using ZVariant = ZVariantGeneric<Internal::ZVariantDirectStorage>;

}  // namespace Morvane::Lumo
