#pragma once

// Locale-free number text for SCPI messages. A host program may set any process locale
// (a comma decimal separator, digit grouping); SCPI always uses '.', no grouping and the
// C library's notion of white space, so nothing here consults a locale.
//
// The exception texts are part of the driver's error output and never come from the
// standard library.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace Morvane::OstrelLibraries::ScpiIoSupport::detail {

inline constexpr char kInvalidStringPosition[] = "invalid string position";

// One conversion family: what std::stoX would say for no digits and for a value out of range.
struct ConversionTexts {
  const char* invalid;
  const char* outOfRange;
};
inline constexpr ConversionTexts kStod{"invalid stod argument", "stod argument out of range"};
inline constexpr ConversionTexts kStof{"invalid stof argument", "stof argument out of range"};
inline constexpr ConversionTexts kStoll{"invalid stoll argument", "stoll argument out of range"};
inline constexpr ConversionTexts kStoi{"invalid stoi argument", "stoi argument out of range"};

[[noreturn]] void throwInvalidStringPosition();
[[noreturn]] void throwInvalid(const ConversionTexts& texts);
[[noreturn]] void throwOutOfRange(const ConversionTexts& texts);

// " \t\n\v\f\r": what the C locale's isspace accepts.
constexpr bool isCSpace(char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// As strtod/strtof under the C locale, thrown like std::stod/std::stof: leading white space
// skipped, an optional sign, the longest convertible prefix; no digits => invalid, ERANGE
// (overflow or underflow) => out of range.
double parseDouble(std::string_view text);
float parseFloat(std::string_view text);

// As std::stoll / std::stoi (32-bit int) in base 10: leading white space, optional sign,
// digits; the rest is ignored.
int64_t parseInt64(std::string_view text);
int32_t parseInt32(std::string_view text);

// Appends printf("%.*f") and printf("%.*e") of value with precision digits after the point,
// each with the zeros before its exponent (or end) and a dangling '.' removed, and keeps the
// shorter (the fixed one on a tie, the scientific one when the fixed one is "0").
// A value that is not finite throws std::out_of_range "invalid string position".
void appendShortestFixedOrScientific(std::string& out, double value, int precision);

// Appends the decimal text of an integer ("-" for negatives, nothing for positives).
template <class Int>
void appendDecimal(std::string& out, Int value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport::detail
