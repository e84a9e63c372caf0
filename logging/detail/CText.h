#pragma once

#include <cstdint>
#include <algorithm>
#include <limits>
#include <string>

namespace Morvane::Quenly::detail {

// C atoi's reading of a number, without its undefined overflow: leading white space, an
// optional sign, then decimal digits up to the first other character; no digits => 0.
// A value outside int32 comes back as a value just outside it (2^31 or -2^31-1), so callers
// can refuse it. " 42x" => 42, "abc" => 0, "-5" => -5, "99999999999" => 2^31.
inline std::int64_t ReadLeadingInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value <= kLimit) value = value * 10 + (text[i] - '0');
  }
  if (value > kLimit) value = kLimit + 1;
  return negative ? -value : std::min(value, kLimit);
}

// The boolean rule of the configuration: "true", "True", "TRUE" and "1" are true, anything
// else (also "tRUE", "yes") is false.
inline bool IsTrueText(const std::string& text) {
  return text == "true" || text == "True" || text == "TRUE" || text == "1";
}

}  // namespace Morvane::Quenly::detail
