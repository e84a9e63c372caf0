#pragma once

// Distinct sample values of every element type, and loops over the generated type lists.

#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/ElementTypes.h"
#include "core/ZString.h"

namespace Morvane::Test {

using namespace Morvane::Lumo;

// A value of T that differs for different seeds (seed 0 is not the zero value).
template <class T>
T sampleValue(int seed) {
  if constexpr (std::is_same_v<T, bool>) {
    return seed % 2 == 0;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<T>(seed + 3);
  } else if constexpr (std::is_same_v<T, Complex<bool>>) {
    return {seed % 2 == 0, true};
  } else if constexpr (std::is_same_v<T, ZString>) {
    return ZString(std::string("text") + std::to_string(seed));  // owns a block
  } else if constexpr (std::is_same_v<T, Duration> || std::is_same_v<T, TimePoint>) {
    return {seed + 1, static_cast<std::uint64_t>(seed) * 7 + 5};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string" + std::to_string(seed);
  } else if constexpr (std::is_same_v<T, std::complex<float>> || std::is_same_v<T, std::complex<double>>) {
    return T(seed + 1.5, seed + 2.5);
  } else {  // Complex<integer>
    using Part = decltype(T::real);
    return T{static_cast<Part>(seed + 1), static_cast<Part>(seed + 2)};
  }
}

// The text of the ZString at `p`.
inline std::string_view textAt(const void* p) { return *static_cast<const ZString*>(p); }

template <class T>
bool sameValue(const T& a, const void* b) {
  if constexpr (std::is_same_v<T, ZString>)
    return std::string_view(a) == textAt(b);
  else if constexpr (std::is_same_v<T, std::string>)
    return a == *static_cast<const T*>(b);
  else
    return std::memcmp(&a, b, sizeof(T)) == 0;
}

// Runs f.template operator()<T>() for every element type a variant can be built from by value.
template <class F>
void forEachScalarType(F&& f) {
  forEachType(ElementTypes{}, [&]<class T>() {
    if constexpr (!std::is_same_v<T, PropertyPath>) f.template operator()<T>();
  });
}

}  // namespace Morvane::Test
