// Numbers as ZString text. The texts are those of a default-formatted standard stream with the
// precision set to the type's digits10, but produced by std::to_chars: the same bytes,
// without building a stream per element and independent of every locale.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/ZString.h"
#include "core/convert/ConvertElements.h"

namespace Morvane::Lumo::Internal {
namespace {

// The general format with at most `precision` significant digits (trailing zeros dropped,
// exponent as "e+20" or "e-07"), with ".0" appended when the text has neither a point nor
// an exponent: 1.0 gives "1.0", -0.0 "-0.0", infinity "inf.0", a negative NaN "-nan.0".
ZString floatingText(double value, int precision) {
  char text[64];
  char* end = std::to_chars(text, text + sizeof text - 2, value, std::chars_format::general, precision).ptr;
  // A plain scan: string_view::find_first_of calls memchr once per character, which cost
  // about a sixth of the time per value.
  if (std::none_of(text, end, [](char c) { return c == '.' || c == 'e'; })) {
    *end++ = '.';
    *end++ = '0';
  }
  return ZString(text, static_cast<std::size_t>(end - text));
}

template <class T>
ZString numberText(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    return floatingText(static_cast<double>(value), std::numeric_limits<T>::digits10);
  } else if constexpr (sizeof(T) == 1) {
    const char byte = static_cast<char>(value);  // the character whose code is the byte
    return ZString(&byte, 1);
  } else {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return ZString(text, static_cast<std::size_t>(end - text));
  }
}

}  // namespace

template <class T>
bool numbersToZStrings(const T* source, ZString* target, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) target[i] = numberText(source[i]);
  return true;
}

#define LUMO_DETAIL_NUMBERS_TO_ZSTRINGS(T, E, C) \
  template bool numbersToZStrings<T>(const T*, ZString*, std::size_t);
LUMO_FOR_EACH_REAL_NUMERIC_ELEMENT_TYPE(LUMO_DETAIL_NUMBERS_TO_ZSTRINGS)
#undef LUMO_DETAIL_NUMBERS_TO_ZSTRINGS

}  // namespace Morvane::Lumo::Internal
