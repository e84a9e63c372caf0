// Numbers as ZString text. The texts are those of a default-formatted standard stream with the
// precision set to the type's digits10, but produced by std::to_chars: the same bytes,
// without building a stream per element and independent of every locale.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#include "core/ZString.h"
#include "core/convert/ConvertElements.h"

namespace Morvane::Lumo::Internal {
namespace {

// A positive number as significant digits d1 d2 ... dn (d1 not zero, no trailing zeros) and
// the power of ten of d1: the value d1.d2...dn x 10^exponent.
struct DecimalDigits {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

// The shortest digits that read back as `magnitude` (positive and finite), taken from
// std::to_chars' shortest scientific form "d.ddde+XX" (or "de-XXX": two or three exponent
// digits).
DecimalDigits shortestDigits(double magnitude) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
  const char* e = end[-4] == 'e' ? end - 4 : end - 5;
  DecimalDigits decimal;
  decimal.digits[0] = text[0];
  decimal.count = 1;
  if (e - text > 1) {  // "d.ddd"
    decimal.count = static_cast<int>(e - text) - 1;
    std::memcpy(decimal.digits + 1, text + 2, static_cast<std::size_t>(decimal.count - 1));
  }
  int exponent = 0;
  for (const char* at = e + 2; at < end; ++at) exponent = exponent * 10 + (*at - '0');
  decimal.exponent = e[1] == '-' ? -exponent : exponent;
  return decimal;
}

// Rounds the shortest digits of a normal double x to `precision` (at most 15) significant
// digits; the result is x itself correctly rounded, as std::to_chars with that precision
// writes it:
// - shortest digits no longer than `precision` are the rounded value already: they differ
//   from x by at most half a unit of x's last bit, less than half a unit of the 15th digit
//   (not so for subnormal x, which has fewer bits);
// - longer ones round as x does unless a rounding boundary (precision + 1 digits ending in 5)
//   lies between them and x, or on them. One strictly between would read back as x, with no
//   more digits than the shortest and closer to x, so the shortest digits would be that
//   boundary. Returns false in that one case, digits ending exactly half-way, where only x's
//   exact value decides (0.7030407620656315 is slightly below its exact value).
bool roundDigits(DecimalDigits& decimal, int precision) {
  if (decimal.count <= precision) return true;
  const char next = decimal.digits[precision];
  if (next == '5' && decimal.count == precision + 1) return false;
  decimal.count = precision;
  if (next >= '5') {
    int last = precision - 1;
    while (last >= 0 && decimal.digits[last] == '9') --last;
    if (last < 0) {  // 99...9 rounds up to the next power of ten
      decimal.digits[0] = '1';
      decimal.count = 1;
      ++decimal.exponent;
      return true;
    }
    ++decimal.digits[last];
    decimal.count = last + 1;  // the 9s after it became trailing zeros
  }
  while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
  return true;
}

char* copyDigits(char* out, const char* digits, int count) {
  std::memcpy(out, digits, static_cast<std::size_t>(count));
  return out + count;
}

// The general format of rounded digits: scientific when the exponent is below -4 or not
// below the precision ("1.5e+20", "1e-05"), fixed otherwise, without trailing zeros.
char* writeGeneral(char* out, const DecimalDigits& decimal, int precision) {
  const int exponent = decimal.exponent;
  if (exponent < -4 || exponent >= precision) {
    *out++ = decimal.digits[0];
    if (decimal.count > 1) {
      *out++ = '.';
      out = copyDigits(out, decimal.digits + 1, decimal.count - 1);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 3, magnitude).ptr;
  }
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int zeros = -exponent - 1; zeros > 0; --zeros) *out++ = '0';
    return copyDigits(out, decimal.digits, decimal.count);
  }
  const int whole = exponent + 1;
  if (decimal.count <= whole) {
    out = copyDigits(out, decimal.digits, decimal.count);
    for (int zeros = whole - decimal.count; zeros > 0; --zeros) *out++ = '0';
    return out;
  }
  out = copyDigits(out, decimal.digits, whole);
  *out++ = '.';
  return copyDigits(out, decimal.digits + whole, decimal.count - whole);
}

// The general format with at most `precision` significant digits, as std::to_chars writes
// it, from the shortest digits where they decide the rounding (normal values, about twice as
// fast as std::to_chars with a precision); nullptr where they do not.
char* generalFromShortest(char* out, double value, int precision) {
  if (!std::isnormal(value)) return nullptr;
  DecimalDigits decimal = shortestDigits(std::fabs(value));
  if (!roundDigits(decimal, precision)) return nullptr;
  if (value < 0) *out++ = '-';
  return writeGeneral(out, decimal, precision);
}

// The general format with at most `precision` significant digits (trailing zeros dropped,
// exponent as "e+20" or "e-07"), with ".0" appended when the text has neither a point nor
// an exponent: 1.0 gives "1.0", -0.0 "-0.0", infinity "inf.0", a negative NaN "-nan.0".
ZString floatingText(double value, int precision) {
  char text[64];
  char* end = generalFromShortest(text, value, precision);
  if (end == nullptr) {
    end = std::to_chars(text, text + sizeof text - 2, value, std::chars_format::general, precision).ptr;
  }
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
