#pragma once

// Text of traced calls: FormatLogArgument turns (name, value) pairs into "name=value, ..." and
// FormatDouble writes a double as compactly as the SCPI double format does. Every conversion is
// independent of the process locale.

#include "driver/OrvixApiExport.h"
#include "driver/api/Enumerations.h"
#include "driver/framework/AnyVector.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Morvane::Orvix {

// The shorter of the fixed form (15 decimals) and the scientific form (15 decimals), each without
// trailing zeros; the fixed form on a tie and the scientific form when the fixed one is "0":
// 1000 => "1000", 1e6 => "1e+06", 0 => "0e+00", 123456.789 => "1.23456789e+05".
// Infinities and NaN have no such form: std::out_of_range "invalid string position".
ORVIX_API std::string FormatDouble(double value);

// One (name, value) pair => "name=<value text>".
ORVIX_API std::string FormatLogArgument(const char* name, const char* value);         // as is
ORVIX_API std::string FormatLogArgument(const char* name, const std::string& value);  // as is
ORVIX_API std::string FormatLogArgument(const char* name, bool value);    // "True" / "False"
ORVIX_API std::string FormatLogArgument(const char* name, int value);     // decimal
ORVIX_API std::string FormatLogArgument(const char* name, double value);  // FormatDouble
// Seconds in the default stream notation, then "s": 2s => "2s", 0.5s => "0.5s".
ORVIX_API std::string FormatLogArgument(const char* name, std::chrono::duration<double> value);

// The local calendar time (localtime_r) of a time point's whole seconds, the fraction dropped
// toward zero. A time the C library cannot convert: std::out_of_range "Date and time out of range".
ORVIX_API std::tm LocalCalendarTime(std::chrono::system_clock::time_point value);
// A time point => LocalCalendarTime in the C locale's "%c" form, "%a %b %e %H:%M:%S %Y", with
// English names whatever the process locale: "value=Mon Jan 15 13:05:09 2024",
// "value=Fri Feb  2 08:00:00 2024".
ORVIX_API std::string FormatLogArgument(const char* name, std::chrono::system_clock::time_point value);

// An enumeration => its display text, as its operator<< writes it ("value=Gated").
template <OrvixEnum E>
std::string FormatLogArgument(const char* name, E value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << name << '=' << value;
  return text.str();
}

// Element texts of traced arrays: a byte as the character with its code, numbers in the default
// stream notation (6 significant digits), an enumeration as its display text.
ORVIX_API void AppendTraceElement(std::string& out, unsigned char value);
ORVIX_API void AppendTraceElement(std::string& out, int value);
ORVIX_API void AppendTraceElement(std::string& out, float value);
ORVIX_API void AppendTraceElement(std::string& out, double value);
template <OrvixEnum E>
void AppendTraceElement(std::string& out, E value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  out += text.str();
}

// Traced arrays show at most this many elements.
inline constexpr std::size_t kTraceArrayLimit = 64;

// name=<kind>(<count>){ e0 e1 ... }, with " ..." before " }" when more than kTraceArrayLimit
// elements were left out: ("data", "vector", {0x41, 0x42}) => "data=vector(2){ A B }".
template <class T>
std::string FormatLogArray(const char* name, std::string_view kind, const T* data,
                           std::size_t count) {
  std::string out(name);
  out += '=';
  out += kind;
  out += '(';
  out += std::to_string(count);
  out += "){";
  for (std::size_t i = 0, shown = std::min(count, kTraceArrayLimit); i < shown; ++i) {
    out += ' ';
    AppendTraceElement(out, data[i]);
  }
  if (count > kTraceArrayLimit) out += " ...";
  out += " }";
  return out;
}

template <class T>
std::string FormatLogArgument(const char* name, const std::vector<T>& value) {
  return FormatLogArray(name, "vector", value.data(), value.size());
}

// A caller's array: ("data", AnyVector<unsigned char>{0x41, 0x42}) => "data=AnyVector(2){ A B }".
template <class T>
std::string FormatLogArgument(const char* name, const Quenly::AnyVector<T>& value) {
  const auto* span = value.GetSpan();
  return FormatLogArray(name, "AnyVector", span->data, static_cast<std::size_t>(span->count));
}

// Several pairs => the one-pair texts joined by ", ": ("a", true, "b", "x") => "a=True, b=x".
// It reaches the one-pair overloads declared above it (and those in a value type's own
// namespace), so new one-pair overloads belong above this point.
template <class V, class... More>
  requires(sizeof...(More) >= 2 && sizeof...(More) % 2 == 0)
std::string FormatLogArgument(const char* name, const V& value, const More&... more) {
  return FormatLogArgument(name, value) + ", " + FormatLogArgument(more...);
}

}  // namespace Morvane::Orvix
