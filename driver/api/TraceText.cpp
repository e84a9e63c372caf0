/*
 * Turns traced values into text without relying on the process locale. Doubles go through
 * std::to_chars or the SCPI number helper, and time points go through localtime_r and snprintf
 * with fixed English names. Each one-pair formatter builds "name=" and appends the value's text.
 */
#include "driver/api/TraceText.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "driver/io/detail/ScpiNumbers.h"

namespace Morvane::Orvix {
namespace {

// Large enough for any double in fixed notation with 15 decimals (309 digits before the point).
constexpr std::size_t kDoubleTextSize = 400;

// A buffer that is too small makes to_chars report an error code, which becomes std::length_error
// rather than truncated text.
std::string ToChars(double value, std::chars_format format, int precision) {
  char buffer[kDoubleTextSize];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  if (error != std::errc{}) throw std::length_error("double text too long");
  return std::string(buffer, end);
}

// The default notation of an output stream: "%g" with 6 significant digits.
void AppendGeneral(std::string& out, double value) {
  out += ToChars(value, std::chars_format::general, 6);
}

}  // namespace

std::string FormatDouble(double value) {
  // The SCPI double format: the traced call fails on a value without a form (NaN, infinities)
  // as sending it would.
  std::string text;
  OstrelLibraries::ScpiIoSupport::detail::appendShortestFixedOrScientific(text, value, 15);
  return text;
}

std::string FormatLogArgument(const char* name, const char* value) {
  return std::string(name) + '=' + value;
}

std::string FormatLogArgument(const char* name, const std::string& value) {
  return std::string(name) + '=' + value;
}

std::string FormatLogArgument(const char* name, bool value) {
  return std::string(name) + (value ? "=True" : "=False");
}

std::string FormatLogArgument(const char* name, int value) {
  return std::string(name) + '=' + std::to_string(value);
}

std::string FormatLogArgument(const char* name, double value) {
  return std::string(name) + '=' + FormatDouble(value);
}

// count() is in seconds because of the duration's period: 1.5 ms gives 0.0015, written as
// "0.0015s".
std::string FormatLogArgument(const char* name, std::chrono::duration<double> value) {
  std::string out = std::string(name) + '=';
  AppendGeneral(out, value.count());
  out += 's';
  return out;
}

// The byte is copied raw, so 0x41 appends "A", and a zero byte is put into the string as is.
void AppendTraceElement(std::string& out, unsigned char value) {
  out += static_cast<char>(value);
}

void AppendTraceElement(std::string& out, int value) { out += std::to_string(value); }

// The float widens to double before being rounded to 6 significant digits, so 0.1f, stored as
// 0.100000001..., still prints "0.1".
void AppendTraceElement(std::string& out, float value) { AppendGeneral(out, value); }

void AppendTraceElement(std::string& out, double value) { AppendGeneral(out, value); }

}  // namespace Morvane::Orvix

namespace Morvane::Orvix {

std::tm LocalCalendarTime(std::chrono::system_clock::time_point value) {
  // duration_cast truncates toward zero, so 12.9 s after the epoch becomes 12, and 0.5 s before it
  // becomes 0.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(value.time_since_epoch()).count();
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r returns null when the seconds are beyond what the C library can convert, and that
  // case becomes an exception instead of reading an unfilled tm.
  if (::localtime_r(&whole, &local) == nullptr) throw std::out_of_range("Date and time out of range");
  return local;
}

std::string FormatLogArgument(const char* name, std::chrono::system_clock::time_point value) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm local = LocalCalendarTime(value);
  // %2d pads a one-digit day with a space, giving "Feb  2", and tm_year counts from 1900, so 124
  // prints as 2024.
  char text[96];
  // Integer conversions of snprintf do not depend on the locale.
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %lld", kDays[local.tm_wday % 7],
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(local.tm_year) + 1900);
  return std::string(name) + '=' + text;
}

}  // namespace Morvane::Orvix
