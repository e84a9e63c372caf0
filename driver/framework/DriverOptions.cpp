/*
 * Reads typed values out of the driver's option string. A case-folding key search yields the raw
 * value text, and empty values count as absent. The typed getters convert what remains; the
 * integer getter uses a hand-written decimal parser that does not depend on the locale.
 */
#include "driver/framework/DriverOptions.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Morvane::OstrelLibraries {

namespace {

// The C locale's classes, independent of the process locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The characters a value may contain; a comma, a blank or a '+' ends the value.
bool IsValueChar(char c) {
  switch (c) {
    case '_': case ':': case '/': case '[': case ']': case '.': case '-': case '%':
      return true;
    default:
      return IsLetter(c) || IsDigit(c);
  }
}

// ASCII-only case folding; callers keep at <= text.size(), so the unsigned subtraction stays in
// range.
bool KeyAt(const std::string& text, std::size_t at, const std::string& key) {
  if (text.size() - at < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (Fold(text[at + i]) != Fold(key[i])) return false;
  return true;
}

// The value text of the leftmost match, which may be empty; nothing when the key never stands
// before an equals sign. Linear in the option text for each start position, no recursion.
std::optional<std::string> FindValue(const std::string& options, const std::string& key) {
  for (std::size_t start = 0; start + key.size() <= options.size(); ++start) {
    if (!KeyAt(options, start, key)) continue;
    std::size_t pos = start + key.size();
    while (pos < options.size() && IsSpace(options[pos])) ++pos;
    // A key match with no equals sign next is skipped and the search moves on one character, so
    // key "Model" does not match in "ModelName=x".
    if (pos == options.size() || options[pos] != '=') continue;
    ++pos;
    while (pos < options.size() && IsSpace(options[pos])) ++pos;
    const std::size_t valueStart = pos;
    while (pos < options.size() && IsValueChar(options[pos])) ++pos;
    return options.substr(valueStart, pos - valueStart);
  }
  return std::nullopt;
}

// Only the leftmost match counts, so "Trace=, Trace=true" yields nothing and thus the default; the
// later value is never looked at.
std::optional<std::string> FindNonEmptyValue(const std::string& options, const std::string& key) {
  auto value = FindValue(options, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

int StolInt32(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  bool negative = false;
  // A sign must be followed directly by a digit: " - 5" throws invalid_argument.
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos == text.size() || !IsDigit(text[pos])) throw std::invalid_argument("invalid stol argument");
  // Accumulate the magnitude, stopping as soon as it leaves the 32-bit range.
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > kLimit) throw std::out_of_range("stol argument out of range");
  }
  if (!negative && magnitude == kLimit) throw std::out_of_range("stol argument out of range");
  return static_cast<int>(negative ? -magnitude : magnitude);
}

bool GetBoolOption(const std::string& options, const std::string& key, bool defaultValue) {
  auto value = FindNonEmptyValue(options, key);
  if (!value) return defaultValue;
  return *value == "true" || *value == "True" || *value == "TRUE" || *value == "1";
}

int GetIntOption(const std::string& options, const std::string& key, int defaultValue) {
  auto value = FindNonEmptyValue(options, key);
  // "Level=+5" finds an empty value, since '+' is not a value character, and so gives the default;
  // "Level=abc" throws invalid_argument from StolInt32.
  return value ? StolInt32(*value) : defaultValue;
}

std::string GetStringOption(const std::string& options, const std::string& key, const std::string& defaultValue) {
  auto value = FindNonEmptyValue(options, key);
  return value ? *value : defaultValue;
}

}  // namespace Morvane::OstrelLibraries
