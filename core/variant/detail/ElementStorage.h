#pragma once

// What the data classes need to know about an element type beyond its code: whether its
// slots are plain bytes, and which comparator (if any) its data hands out.

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/PropertyPath.h"
#include "core/variant/IVariantData.h"

namespace Morvane::Lumo::Internal {

// Plain elements (numbers, bool, the complex types, Duration, TimePoint) are copied as bytes
// and need no destructor; bool bytes are never read as C++ bool on the way.
template <class T>
inline constexpr bool isPlainElement = std::is_trivially_copyable_v<T>;

// Copies one stored element: plain ones as the bytes they are (a bool byte other than 0 or 1
// is kept, never read as a C++ bool), others by assignment (a ZString shares its block).
template <class T>
void copyElementInto(T& to, const void* from) {
  if constexpr (isPlainElement<T>)
    std::memcpy(static_cast<void*>(&to), from, sizeof(T));
  else
    to = *static_cast<const T*>(from);
}

// Two std::string arrays are equal when each pair has the same length and bytes.
LUMO_API bool equalStdStringArrays(const void* a, const void* b, std::size_t count);

// Custom element types (code 0x20) compare with their own equality operator.
template <class T>
bool equalCustomElementArrays(const void* a, const void* b, std::size_t count) {
  const T* x = static_cast<const T*>(a);
  const T* y = static_cast<const T*>(b);
  for (std::size_t i = 0; i < count; ++i)
    if (!(x[i] == y[i])) return false;
  return true;
}

// The process-long slot whose address customTypeComparator hands out; listed types with a
// code of their own have none.
template <class T>
struct CustomComparatorSlot {
  static constexpr bool exists = wellKnownTypeOf<T> == WellKnownType(WellKnownTypeValue::CustomType);
  static inline const CustomTypeComparator value = &equalCustomElementArrays<T>;

  static const CustomTypeComparator* address() noexcept {
    if constexpr (exists)
      return &value;
    else
      return nullptr;
  }
};

template <>
struct CustomComparatorSlot<PropertyPath> {
  static constexpr bool exists = true;
  static inline const CustomTypeComparator value = &equalPropertyPathArrays;
  static const CustomTypeComparator* address() noexcept { return &value; }
};

template <>
struct CustomComparatorSlot<std::string> {
  static constexpr bool exists = true;
  static inline const CustomTypeComparator value = &equalStdStringArrays;
  static const CustomTypeComparator* address() noexcept { return &value; }
};

}  // namespace Morvane::Lumo::Internal
