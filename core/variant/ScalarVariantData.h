#pragma once

// Scalar data: one value of T, either a counted heap object (ScalarVariantDataRefCounted) or
// an object built in a variant's 32-byte inline buffer (ScalarVariantDataNonCounted), and the
// exported factories that choose between the two.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/ZString.h"
#include "core/convert/ConvertVariantData.h"
#include "core/variant/IVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/detail/ElementStorage.h"

namespace Morvane::Lumo::Internal {

template <class T, class Base>
class ScalarVariantData : public Base {
 public:
  T value;

  std::size_t numberAllocatedElements() const override { return 1; }
  ArrayDimensionsView dimensions() const override { return {&kScalarExtent, 1}; }
  bool isScalarStorage() const override { return true; }
  DataOrdering dataOrdering() const override { return DataOrdering::RowMajor; }
  WellKnownType wellKnownDataType() const override { return wellKnownTypeOf<T>; }
  const std::type_info* typeInfo() const override { return &typeid(T); }
  const CustomTypeComparator* customTypeComparator() const override {
    return CustomComparatorSlot<T>::address();
  }

  // A scalar has one ordering; the caller gets a share of this object whatever it asks for.
  IVariantData* reorderData(DataOrdering) override {
    this->copy();
    return this;
  }

  void reshapeNoRealloc(ArrayDimensionsView dims) override {
    if (dims.count != 1 || dims.dims[0] != 1)
      throw std::invalid_argument(
          "Cannot reshape a scalar ZVariant to different dimensions without reallocating.");
  }

  IVariantData* reshapeToZVariant(IVariantData* source, ArrayDimensionsView dims,
                                  DataOrdering ordering) override {
    return VectorVariantData<T>::createFilledFrom(*source, dims, ordering);
  }

  const void* constStoredData() const override { return &value; }
  void* mutableStoredData() override { return &value; }

  IVariantData* convertDataTo(WellKnownType code, ConversionMode mode) const override {
    if constexpr (std::is_same_v<Base, IVariantDataRefCounted>)
      return convertScalarDataTo<T>(code, *this, mode);
    else
      return convertNonCountedScalarDataTo<T>(code, *this, mode);
  }

 protected:
  template <class U>
  explicit ScalarVariantData(U&& v) : value(std::forward<U>(v)) {}

 private:
  static constexpr std::uint64_t kScalarExtent = 1;
};

template <class T>
class ScalarVariantDataRefCounted final : public ScalarVariantData<T, IVariantDataRefCounted> {
 public:
  explicit ScalarVariantDataRefCounted(T v)
      : ScalarVariantData<T, IVariantDataRefCounted>(std::move(v)) {}

  // Plain values are copied as their bytes (a bool byte other than 0 or 1 stays as it is).
  IVariantData* clone() const override {
    auto* copy = new ScalarVariantDataRefCounted(T{});
    copyElementInto(copy->value, &this->value);
    return copy;
  }
};

template <class T>
class ScalarVariantDataNonCounted final : public ScalarVariantData<T, IVariantDataNonRefCounted> {
 public:
  explicit ScalarVariantDataNonCounted(T v)
      : ScalarVariantData<T, IVariantDataNonRefCounted>(std::move(v)) {}
};

// The size of a variant's inline buffer; every in-buffer scalar but the std::string one fits.
inline constexpr std::size_t kVariantBufferSize = 32;

// Builds the scalar in `buffer` when a ScalarVariantDataNonCounted<T> fits in bufferSize bytes
// (the buffer must be aligned to 8), else as a counted heap object; returns the object.
// Exported for the 25 element types other than PropertyPath.
template <class T>
LUMO_API IVariantData* constructVariantScalar(void* buffer, std::size_t bufferSize, T value);

// Builds the scalar in `buffer` from the moved value (left empty for strings). A buffer smaller
// than the object is refused with std::length_error. Exported for the in-buffer types except
// ZString: 24 element types and std::string.
template <class T>
LUMO_API IVariantData* moveVariantScalar(void* buffer, std::size_t bufferSize, T&& value);

// Copies the scalar `source` holds (read through its data pointer only) with the placement
// rule of constructVariantScalar. Throws std::runtime_error "unknown type" or "not a numeric
// type" for data whose code has no scalar factory (null data, custom types).
LUMO_API IVariantData* copyConstructVariantScalar(void* buffer, std::size_t bufferSize,
                                                  const ZVariantDirectStorage& source);

// Moves the scalar `source` holds into `buffer`: source's data is first made unique (a shared
// counted scalar is replaced by a clone), then a ZString is moved out and any other value
// copied. Refuses the same codes as the copy, and a buffer too small for the object with
// std::length_error, both before `source` is touched.
LUMO_API IVariantData* moveConstructVariantScalar(void* buffer, std::size_t bufferSize,
                                                  ZVariantDirectStorage& source);

}  // namespace Morvane::Lumo::Internal
