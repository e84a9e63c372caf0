#pragma once

// The variant value: one data object behind IVariantData with value semantics. Copying shares
// counted data (copy on write through makeUnique), moving hands it over, destroying gives up
// the share. ZVariant keeps small scalars in its own 32-byte buffer instead of on the heap.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionErrorMessage.h"
#include "core/convert/ConversionMode.h"
#include "core/convert/TypeNames.h"
#include "core/variant/IVariantData.h"
#include "core/variant/NullVariantData.h"
#include "core/variant/ScalarVariantData.h"

namespace Morvane::Lumo {

namespace Internal {

// Element types a variant can be built from by value (all but PropertyPath).
template <class T>
concept VariantScalarType =
    ElementTypeTraits<T>::isListed && !std::is_same_v<T, PropertyPath>;

// The code typed access compares for T: the code of each of those types; 0 for void (the null
// test) and for every type without a code of its own (PropertyPath and other custom types,
// which are told apart by their std::type_info instead).
template <class T>
inline constexpr WellKnownType typedAccessCodeOf = [] {
  if constexpr (VariantScalarType<T>)
    return wellKnownTypeOf<T>;
  else
    return WellKnownType();
}();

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
class ZVariantGeneric;

// The elements of a value converted to T, as the range [begin, end) into `value`, which the
// container owns: the range lives as long as the container. Neither copied nor moved, since a
// scalar may live inside `value` itself. An empty value gives two null pointers.
template <class T, class S = Internal::ZVariantDirectStorage>
struct IterableContainer {
  ZVariantGeneric<S> value;
  const T* begin = nullptr;
  const T* end = nullptr;

  IterableContainer(const IterableContainer&) = delete;
  IterableContainer& operator=(const IterableContainer&) = delete;

 private:
  friend class ZVariantGeneric<S>;
  explicit IterableContainer(ZVariantGeneric<S>&& converted);
};

template <class S>
class ZVariantGeneric : public S {
  static constexpr bool kDirect = std::is_same_v<S, Internal::ZVariantDirectStorage>;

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
  bool isEmpty() const { return Lumo::isEmpty(this->dimensions()); }

  // ---- Typed access ------------------------------------------------------------------------
  // T is an element type with a code (double, ZString, ...), void for the null test, or a
  // custom type such as PropertyPath. Custom-typed data (code 0x20) matches T by its
  // std::type_info; ZVariantAbi cannot learn that identity, so there such data is not null and
  // matches no T.

  template <class T>
  bool is() const {
    const WellKnownType code = this->wellKnownDataType();
    if (code == Internal::WellKnownTypeValue::CustomType) {
      const std::type_info* stored = this->typeInfo();
      return stored != nullptr && *stored == typeid(T);
    }
    return code == Internal::typedAccessCodeOf<T>;
  }

  // The element at a flat index in storage order (the stored ordering applies).
  template <class T>
  const T& at(std::size_t flatIndex) const {
    if (is<void>()) throw std::invalid_argument("Cannot access element of null variant.");
    if (!is<T>()) throw std::invalid_argument("Wrong data type.");
    const ArrayDimensionsView dims = this->dimensions();
    if (dims.count == 0 || flatIndex >= numberOfElements(dims)) throw std::out_of_range("Indices out of bounds.");
    return static_cast<const T*>(this->constStoredData())[flatIndex];
  }

  // The stored elements when the value is of type T, else null.
  template <class T>
    requires kDirect
  const T* getIf() const {
    return is<T>() ? static_cast<const T*>(this->constStoredData()) : nullptr;
  }

  // The value converted to `code`; the null value when the mode rejects it. The own code
  // shares the data (an in-buffer scalar is copied). The null value converts to an empty array.
  ZVariantGeneric tryConvertTo(WellKnownType code, ConversionMode mode) const
    requires kDirect
  {
    if (this->wellKnownDataType() == code) return *this;
    Internal::IVariantData* converted = this->data->convertDataTo(code, mode);
    return converted != nullptr ? ZVariantGeneric(converted) : ZVariantGeneric();
  }

  // As tryConvertTo, but a rejected conversion throws std::runtime_error "Cannot convert ...".
  ZVariantGeneric convertTo(WellKnownType code, ConversionMode mode) const {
    ZVariantGeneric result;
    if constexpr (kDirect)
      result = tryConvertTo(code, mode);
    else
      result = S::convertDataTo(code, mode);
    if (result.template is<void>()) {
      const ZString message = Internal::makeConversionErrorMessage<S>(this->wellKnownDataType(), *this, code);
      throw std::runtime_error(message.c_str());
    }
    return result;
  }

  template <Internal::VariantScalarType T>
  ZVariantGeneric convertTo(ConversionMode mode) const {
    return convertTo(wellKnownTypeOf<T>, mode);
  }

  // Reads the one value of a scalar or of an array whose every extent is 1 into `out`,
  // converted under `mode` for a type with a code; a custom type is only read as itself.
  // False (and `out` untouched) for the null value, any other shape or a rejected conversion.
  template <class T>
    requires kDirect
  bool tryValue(T& out, ConversionMode mode) const {
    if (is<void>()) return false;
    if (!this->isScalarStorage() && !isScalar(this->dimensions())) return false;
    if (is<T>()) {
      out = *static_cast<const T*>(this->constStoredData());
      return true;
    }
    if constexpr (Internal::VariantScalarType<T>) {
      const ZVariantGeneric converted = tryConvertTo(wellKnownTypeOf<T>, mode);
      if (converted.template is<void>()) return false;
      out = *static_cast<const T*>(converted.constStoredData());
      return true;
    } else {
      return false;
    }
  }

  // tryValue's value, or std::runtime_error: "Cannot convert ..." naming T for a type with a
  // code, "unknown type" when T or the value's own type has no name (custom types, null).
  template <class T>
    requires kDirect
  T value(ConversionMode mode) const {
    T out{};
    if (tryValue(out, mode)) return out;
    if constexpr (Internal::VariantScalarType<T>) {
      const ZString message = Internal::makeVariantDataConversionErrorMessage(
          this->wellKnownDataType(), *this, Internal::CtTypeExtractor<T>::n());
      throw std::runtime_error(message.c_str());
    } else {
      throw std::runtime_error("unknown type");
    }
  }

  // The value converted to T (failing as convertTo does) as a contiguous range.
  template <Internal::VariantScalarType T>
  IterableContainer<T, S> getIterableContainer(ConversionMode mode) const {
    return IterableContainer<T, S>(convertTo(wellKnownTypeOf<T>, mode));
  }

  // For custom types: the value itself, shared, without conversion.
  template <class T>
    requires(kDirect && !Internal::VariantScalarType<T> && !std::is_void_v<T>)
  IterableContainer<T, S> getIterableContainer() const {
    return IterableContainer<T, S>(ZVariantGeneric(*this));
  }

  // Throws what getIterableContainer<T> would for the unconverted value: std::runtime_error
  // "Data type mismatch, cannot provide iterable container" for elements of another type.
  template <class T>
  void checkIterable() const {
    if (!is<T>() && numberOfElements(this->dimensions()) != 0)
      throw std::runtime_error("Data type mismatch, cannot provide iterable container");
  }
};

template <class T, class S>
IterableContainer<T, S>::IterableContainer(ZVariantGeneric<S>&& converted) : value(std::move(converted)) {
  value.template checkIterable<T>();
  const std::uint64_t n = numberOfElements(value.dimensions());
  if (n == 0) return;
  begin = &value.template at<T>(0);
  end = &value.template at<T>(n - 1) + 1;
}

using ZVariant = ZVariantGeneric<Internal::ZVariantDirectStorage>;

}  // namespace Morvane::Lumo
