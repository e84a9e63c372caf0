/*
 * Defines the scalar factories and instantiates them for the element types the type-list macros
 * select. Construction and copy build in the caller's inline buffer when the non-counted object
 * fits, and otherwise allocate a counted heap object. Both moves always build in the buffer and
 * refuse a smaller one. The copy and move entry points turn the source's runtime type code into T
 * through dispatchTypeCode, then read the value through the untyped data pointer.
 */
#include "core/variant/ScalarVariantData.h"

#include <new>
#include <string>

#include "core/PropertyPath.h"

#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/ZVariant.h"
#include "core/variant/detail/VariantTypeLists.h"

namespace Morvane::Lumo::Internal {
namespace {

// The moving factories always build in the buffer; one too small is refused, not overrun.
template <class T>
void requireInBufferFit(std::size_t bufferSize) {
  if (bufferSize < sizeof(ScalarVariantDataNonCounted<T>))
    throw std::length_error("scalar does not fit the variant buffer");
}

template <class T>
IVariantData* placeScalarCopy(void* buffer, std::size_t bufferSize, const void* from) {
  // T is default-built first and then filled by the same element copy that clone uses, so plain
  // values arrive as stored.
  if (bufferSize >= sizeof(ScalarVariantDataNonCounted<T>)) {
    auto* scalar = new (buffer) ScalarVariantDataNonCounted<T>(T{});
    copyElementInto(scalar->value, from);
    return scalar;
  }
  auto* scalar = new ScalarVariantDataRefCounted<T>(T{});
  copyElementInto(scalar->value, from);
  return scalar;
}

}  // namespace

template <class T>
IVariantData* constructVariantScalar(void* buffer, std::size_t bufferSize, T value) {
  // Placement new into the buffer is valid only if the object's alignment does not exceed the
  // buffer's 8.
  static_assert(alignof(ScalarVariantDataNonCounted<T>) <= 8, "the variant buffer is aligned to 8");
  if (bufferSize >= sizeof(ScalarVariantDataNonCounted<T>))
    return new (buffer) ScalarVariantDataNonCounted<T>(std::move(value));
  return new ScalarVariantDataRefCounted<T>(std::move(value));
}

template <class T>
IVariantData* moveVariantScalar(void* buffer, std::size_t bufferSize, T&& value) {
  requireInBufferFit<T>(bufferSize);
  return new (buffer) ScalarVariantDataNonCounted<T>(std::move(value));
}

IVariantData* copyConstructVariantScalar(void* buffer, std::size_t bufferSize,
                                         const ZVariantDirectStorage& source) {
  const IVariantData* data = source.data;
  return dispatchTypeCode(data->wellKnownDataType(), [&]<class T>() {
    return placeScalarCopy<T>(buffer, bufferSize, data->constStoredData());
  });
}

IVariantData* moveConstructVariantScalar(void* buffer, std::size_t bufferSize,
                                         ZVariantDirectStorage& source) {
  return dispatchTypeCode(source.data->wellKnownDataType(), [&]<class T>() -> IVariantData* {
    // The size check runs before makeUnique, so a refused move leaves source untouched. makeUnique
    // can swap a shared counted scalar for a clone, so a moved-out string is never one that other
    // holders still see.
    requireInBufferFit<T>(bufferSize);
    source.data = source.data->makeUnique();
    void* from = source.data->mutableStoredData();
    auto* scalar = new (buffer) ScalarVariantDataNonCounted<T>(T{});
    if constexpr (std::is_same_v<T, ZString>) {
      ZString& moved = *static_cast<ZString*>(from);
      scalar->value = std::move(moved);
      moved = ZString();  // the source is left empty whatever a moved-from string keeps
    } else
      copyElementInto(scalar->value, from);
    return scalar;
  });
}

#define LUMO_INSTANTIATE_SCALARS(T, E, C)                                                     \
  LUMO_VARIANT_IF_IN(All, E, template class ScalarVariantDataRefCounted<T>;)                 \
  LUMO_VARIANT_IF_IN(NoPath, E, template class ScalarVariantDataNonCounted<T>;               \
                     template IVariantData* constructVariantScalar<T>(void*, std::size_t, T);) \
  LUMO_VARIANT_IF_IN(NoPathNoString, E,                                                      \
                     template IVariantData* moveVariantScalar<T>(void*, std::size_t, T&&);)
LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_INSTANTIATE_SCALARS)
#undef LUMO_INSTANTIATE_SCALARS

template class ScalarVariantDataNonCounted<std::string>;
// std::string gets its in-buffer class and move factory by name, outside the element-type macro.
template IVariantData* moveVariantScalar<std::string>(void*, std::size_t, std::string&&);

}  // namespace Morvane::Lumo::Internal
