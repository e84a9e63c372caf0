#pragma once

// N-dimensional array data whose elements live in the same heap block as the object, right
// behind it. One allocation per array; a different element count always means a new object.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "core/ArrayIndexing.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConvertVariantData.h"
#include "core/detail/LargeBlocks.h"
#include "core/variant/IVariantData.h"
#include "core/variant/ReorderDataInto.h"
#include "core/variant/detail/CheckedSize.h"
#include "core/variant/detail/ElementStorage.h"

namespace Morvane::Lumo::Internal {

template <class T>
IVariantData* reorderIntoNewArray(const IVariantData& source, DataOrdering ordering);

[[noreturn]] inline void throwDimensionsMismatch() {
  throw std::length_error("dimensions do not match data length");
}

// Throws std::invalid_argument unless `source` holds elements of T: the same code and, for the
// custom code shared by several types, the same type information.
template <class T>
void requireElementsOf(const IVariantData& source) {
  const bool sameCode = source.wellKnownDataType() == wellKnownTypeOf<T>;
  const bool custom = wellKnownTypeOf<T> == WellKnownType(WellKnownTypeValue::CustomType);
  if (!sameCode || (custom && (source.typeInfo() == nullptr || *source.typeInfo() != typeid(T))))
    throw std::invalid_argument("source data does not hold elements of the array's type");
}

// The queries every counted array of T answers alike, whatever holds its elements. `Derived`
// keeps its extents in `dims_` (a std::vector<std::uint64_t>) and its ordering in `ordering_`,
// and befriends this class; the mixin adds no member, so the array's layout is its own.
template <class Derived, class T>
class ArrayDataQueries : public IVariantDataRefCounted {
 public:
  ArrayDimensionsView dimensions() const override { return {self().dims_.data(), self().dims_.size()}; }
  bool isScalarStorage() const override { return false; }
  DataOrdering dataOrdering() const override { return self().ordering_; }
  WellKnownType wellKnownDataType() const override { return wellKnownTypeOf<T>; }
  const std::type_info* typeInfo() const override { return &typeid(T); }
  const CustomTypeComparator* customTypeComparator() const override {
    return CustomComparatorSlot<T>::address();
  }

  // The same ordering shares this array; any other is a new one.
  IVariantData* reorderData(DataOrdering ordering) override {
    if (ordering == self().ordering_) {
      copy();
      return this;
    }
    return reorderIntoNewArray<T>(*this, ordering);
  }

 protected:
  ArrayDataQueries() noexcept = default;
  ArrayDataQueries(const ArrayDataQueries&) noexcept = default;  // a copy starts at count 1

 private:
  const Derived& self() const noexcept { return static_cast<const Derived&>(*this); }
};

template <class T>
class VectorVariantData final : public ArrayDataQueries<VectorVariantData<T>, T> {
 public:
  // Count 1, as many slots as the shape describes (0 without extents), every slot
  // value-initialised (zero, false, empty): nothing unwritten is ever visible.
  static VectorVariantData* create(ArrayDimensionsView dims, DataOrdering ordering) {
    const std::uint64_t n = checkedElementCount(dims);
    return new (Slots{n}) VectorVariantData(dims, ordering, n, Fill::Value, nullptr);
  }

  // As create, for a creator that writes every slot itself: plain slots are left unwritten
  // (class-type slots are still constructed, so they are assigned to).
  static VectorVariantData* createForOverwrite(ArrayDimensionsView dims, DataOrdering ordering) {
    const std::uint64_t n = checkedElementCount(dims);
    return new (Slots{n}) VectorVariantData(dims, ordering, n, Fill::ForOverwrite, nullptr);
  }

  // Copies of the `count` elements at `data` (a ZString copy shares its block); the shape must
  // describe exactly `count` elements, which is checked before anything is allocated.
  static VectorVariantData* create(const void* data, std::size_t count, ArrayDimensionsView dims,
                                   DataOrdering ordering) {
    if (checkedElementCount(dims) != count) throwDimensionsMismatch();
    return new (Slots{count})
        VectorVariantData(dims, ordering, count, Fill::Copy, static_cast<const T*>(data));
  }

  // A new array of the shape holding the first min(new count, source count) stored elements of
  // `source` (read as T, in storage order); the other slots keep their zero or empty value.
  // A source of another element type is refused (std::invalid_argument) before anything is
  // allocated: its storage would otherwise be read as T.
  static VectorVariantData* createFilledFrom(const IVariantData& source, ArrayDimensionsView dims,
                                             DataOrdering ordering) {
    requireElementsOf<T>(source);
    VectorVariantData* result = createForOverwrite(dims, ordering);
    const std::size_t copied = std::min(result->elementCount_, source.numberAllocatedElements());
    const T* from = static_cast<const T*>(source.constStoredData());
    T* to = result->elements();
    if constexpr (isPlainElement<T>) {
      if (copied != 0) std::memcpy(to, from, copied * sizeof(T));
      std::memset(static_cast<void*>(to + copied), 0, (result->elementCount_ - copied) * sizeof(T));
    } else {
      try {
        std::copy_n(from, copied, to);
      } catch (...) {
        result->destruct();
        throw;
      }
    }
    return result;
  }

  T* elements() noexcept {
    return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(this) + elementsOffset());
  }
  const T* elements() const noexcept {
    return reinterpret_cast<const T*>(reinterpret_cast<const std::byte*>(this) + elementsOffset());
  }

  ~VectorVariantData() override { std::destroy_n(elements(), elementCount_); }

  std::size_t numberAllocatedElements() const override { return elementCount_; }

  void reshapeNoRealloc(ArrayDimensionsView dims) override {
    if (std::equal(dims.dims, dims.dims + dims.count, dims_.begin(), dims_.end())) return;
    if (!this->isUnique())
      throw std::runtime_error("Reference count is greater than 1 - cannot reshape without reallocating.");
    // The extents list never grows, so reshaping in place never allocates.
    if (dims.count > dims_.size() || checkedElementCount(dims) > elementCount_)
      throw std::length_error("Cannot reshape array to given dimensions without reallocating.");
    dims_.assign(dims.dims, dims.dims + dims.count);
  }

  IVariantData* reshapeToZVariant(IVariantData* source, ArrayDimensionsView dims,
                                  DataOrdering ordering) override {
    return createFilledFrom(*source, dims, ordering);
  }

  const void* constStoredData() const override { return elements(); }
  void* mutableStoredData() override { return elements(); }

  IVariantData* convertDataTo(WellKnownType code, ConversionMode mode) const override {
    return convertVectorDataTo<T>(code, *this, mode);
  }

  // Copies every stored slot, also those outside a shape reduced in place, and the current shape.
  IVariantData* clone() const override {
    return new (Slots{elementCount_})
        VectorVariantData(this->dimensions(), ordering_, elementCount_, Fill::Copy, elements());
  }

 private:
  friend ArrayDataQueries<VectorVariantData, T>;

  enum class Fill { Value, ForOverwrite, Copy };
  struct Slots {
    std::uint64_t count;
  };

  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  static constexpr std::size_t elementsOffset() noexcept {
    return (sizeof(VectorVariantData) + alignof(T) - 1) / alignof(T) * alignof(T);
  }

  // The block holds the object and its slots; the deleting destructor gives it back whole.
  // Large blocks are asked for huge pages, so that filling them does not fault page by page.
  static void* operator new(std::size_t, Slots slots) {
    return allocateBlock(checkedBlockSize(elementsOffset(), slots.count, sizeof(T)));
  }
  static void operator delete(void* block, Slots) noexcept { releaseBlock(block); }
  static void operator delete(void* block) noexcept { releaseBlock(block); }

  VectorVariantData(ArrayDimensionsView dims, DataOrdering ordering, std::size_t count, Fill fill,
                    const T* source)
      : elementCount_(count), dims_(dims.dims, dims.dims + dims.count), ordering_(ordering) {
    T* slots = elements();
    switch (fill) {
      case Fill::Value:
        std::uninitialized_value_construct_n(slots, count);
        break;
      case Fill::ForOverwrite:
        std::uninitialized_default_construct_n(slots, count);
        break;
      case Fill::Copy:
        if constexpr (isPlainElement<T>) {
          if (count != 0) std::memcpy(static_cast<void*>(slots), source, count * sizeof(T));
        } else {
          std::uninitialized_copy_n(source, count, slots);
        }
        break;
    }
  }

  std::size_t elementCount_;
  std::vector<std::uint64_t> dims_;
  DataOrdering ordering_;
};

// A shape without extents given with data stands for the single extent {count}; `extent`
// provides the storage for it.
inline ArrayDimensionsView resolveDimensions(ArrayDimensionsView dims, std::uint64_t count,
                                             std::uint64_t& extent) {
  if (dims.count != 0 || count == 0) return dims;
  extent = count;
  return {&extent, 1};
}

// Exported factories for the 25 element types other than PropertyPath.
// With data: copies `count` elements; a shape without extents becomes {count}; a shape that
// describes another count throws std::length_error "dimensions do not match data length".
template <class T>
LUMO_API IVariantData* constructVariantVectorWithDataWithDimsUnresolved(const void* data,
                                                                        std::uint64_t count,
                                                                        ArrayDimensionsView dims,
                                                                        DataOrdering ordering);
// Without data: as many zero or empty elements as the shape describes, for the caller to fill
// through mutableStoredData.
template <class T>
LUMO_API IVariantData* constructVariantVectorWithoutDataWithDimsUnresolved(ArrayDimensionsView dims,
                                                                           DataOrdering ordering);

// A new array of the source's shape in the requested ordering, holding the source's elements
// (the first ones of its storage when its shape was reduced in place).
template <class T>
IVariantData* reorderIntoNewArray(const IVariantData& source, DataOrdering ordering) {
  // From row- or column-major order every slot is written; from any other nothing is, and the
  // slots stay zero or empty.
  const DataOrdering from = source.dataOrdering();
  const bool writesAll = from == DataOrdering::RowMajor || from == DataOrdering::ColumnMajor;
  VectorVariantData<T>* target =
      writesAll ? VectorVariantData<T>::createForOverwrite(source.dimensions(), ordering)
                : VectorVariantData<T>::create(source.dimensions(), ordering);
  try {
    reorderDataInto<T>(source, *target);
  } catch (...) {
    target->destruct();
    throw;
  }
  return target;
}

}  // namespace Morvane::Lumo::Internal
