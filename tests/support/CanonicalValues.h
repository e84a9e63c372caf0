#pragma once

// A dozen canonical values per element type (and std::string) for the conversion tests:
// zeros of both signs, the edges of every integer range, values that round in float or double,
// NaN and the infinities, texts that parse and texts that do not, zero and non-zero time values.

#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ElementTypes.h"
#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/detail/ConvertTraits.h"

namespace Morvane::Test {

template <class T>
std::vector<T> partValues() {
  if constexpr (std::is_same_v<T, bool>) {
    return {false, true};
  } else if constexpr (std::is_integral_v<T>) {
    std::vector<T> values;
    constexpr int64_t wide[] = {0, 1, 2, -1, 127, 128, 300, -129, 65535, 70000, 16777217,
                                2147483647, -2147483648, 9007199254740993,
                                std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    for (int64_t v : wide) {
      values.push_back(static_cast<T>(v));
    }
    return values;
  } else {
    constexpr T inf = std::numeric_limits<T>::infinity();
    constexpr T nan = std::numeric_limits<T>::quiet_NaN();
    return {T(0), T(-0.0), T(1), T(-1), T(0.5), T(-2.5), T(0.1), T(300.7), T(16777217.0),
            T(2147483648.0), T(9223372036854775808.0), T(18446744073709551616.0), T(1e30),
            static_cast<T>(1e300), inf, -inf, nan, -nan};
  }
}

template <class T>
std::vector<T> canonicalValues() {
  if constexpr (Lumo::Internal::Detail::RealElement<T>) {
    return partValues<T>();
  } else if constexpr (Lumo::Internal::Detail::ComplexElement<T>) {
    using P = Lumo::Internal::Detail::PartOf<T>;
    std::vector<T> values;
    const auto parts = partValues<P>();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      values.push_back(T{parts[i], P(0)});
      values.push_back(T{parts[i], parts[(i + 3) % parts.size()]});
    }
    values.push_back(T{P(0), P(1)});
    return values;
  } else if constexpr (std::is_same_v<T, Lumo::ZString>) {
    std::vector<T> values;
    for (const char* text : {"", "0", "1", "  -7.9xyz", "true", "TRUE", "abc", "nan", "1e10", "0x10",
                             "-1", "1e400", "   "}) {
      values.push_back(*text ? T(text) : T());
    }
    return values;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return {std::string(), std::string("ab"), std::string("true")};
  } else if constexpr (std::is_same_v<T, Lumo::PropertyPath>) {
    return {Lumo::PropertyPath(), Lumo::PropertyPath({Lumo::PropertyPath::Element(uint64_t{3})})};
  } else {
    return {T{0, 0}, T{0, 1}, T{1, 0}, T{5, 7}};
  }
}

}  // namespace Morvane::Test
