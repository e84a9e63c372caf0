/*
 * Does the string work of the module's start-up: an environment read capped at 1024 characters, a
 * comma-list lookup built on it, a version-prefix check, and two name converters. The converters
 * share split_words and differ only in whether a digit ends a word and which case letters take.
 * Character tests compare ASCII codes directly, so the locale never changes them.
 */
#include "python/ModuleSupport.h"

#include <cstdlib>
#include <cstring>

namespace Morvane::OstrelLibraries::Python {

namespace {

constexpr std::size_t kEnvironmentBufferSize = 1024;

bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Inserts '_' where a word starts: after a lower-case letter (or, when `digits_end_words`, a
// digit) before a capital, and between two capitals when the second one is followed by a
// lower-case letter; the case of every letter is then set by `convert`.
template <class Convert>
std::string split_words(std::string_view name, bool digits_end_words, Convert convert) {
  std::string out;
  out.reserve(name.size() + 8);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i > 0 && is_upper(c)) {
      const char prev = name[i - 1];
      const bool after_word = is_lower(prev) || (digits_end_words && is_digit(prev));
      // Marks the last capital of a run that lower case follows: "GetDSSCEnabled" gets '_' before
      // 'D' after 't' and before 'E' after 'C', giving "get_dssc_enabled".
      const bool acronym_end = is_upper(prev) && i + 1 < name.size() && is_lower(name[i + 1]);
      if (after_word || acronym_end) out.push_back('_');
    }
    out.push_back(convert(c));
  }
  return out;
}

}  // namespace

std::string read_environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return {};
  const std::size_t length = std::strlen(value);
  // An empty value counts as absent.
  if (length == 0 || length >= kEnvironmentBufferSize) return {};
  return std::string(value, length);
}

bool is_api_enabled(const std::string& api_name, const std::string& variable_name) {
  const std::string list = read_environment_variable(variable_name);
  if (list.empty()) return false;
  std::string_view rest(list);
  while (true) {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    while (!item.empty() && is_c_space(item.front())) item.remove_prefix(1);
    while (!item.empty() && is_c_space(item.back())) item.remove_suffix(1);
    // Items are compared after trimming: "Foo, Orvix " yields "Foo", then "Orvix", which matches
    // "Orvix".
    if (item == api_name) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

std::optional<std::string> python_version_mismatch(std::string_view running, std::string_view built_for) {
  const bool prefix = running.substr(0, built_for.size()) == built_for;
  // A digit right after the prefix means a different minor version: built for "3.1" and running
  // "3.11.4" matches the prefix but fails here.
  const bool next_is_digit = running.size() > built_for.size() && is_digit(running[built_for.size()]);
  if (prefix && !next_is_digit) return std::nullopt;
  return "Python version mismatch: module was compiled for Python " + std::string(built_for) +
         ", but the interpreter version is incompatible: " + std::string(running) + ".";
}

// Digits end words here but not in enum_member_name: "Ch1Gain" becomes "ch1_gain" here and
// "CH1GAIN" there.
std::string snake_case(std::string_view name) { return split_words(name, true, to_lower); }

std::string enum_member_name(std::string_view name) { return split_words(name, false, to_upper); }

}  // namespace Morvane::OstrelLibraries::Python
