/*
 * Converts LogLevel values to and from names, both generated from QUENLY_LOG_LEVELS, so printed
 * and parsed names cannot drift apart. Parsing ignores case by upper-casing the table keys and the
 * input with ASCII-only rules.
 */
#include "logging/LogLevel.h"

#include <ostream>
#include <unordered_map>

namespace Morvane::Quenly {
namespace {

const char* LevelName(LogLevel level) {
  switch (level) {
#define QUENLY_LEVEL_NAME(name, value) \
  case LogLevel::name:                 \
    return #name;
    QUENLY_LOG_LEVELS(QUENLY_LEVEL_NAME)
#undef QUENLY_LEVEL_NAME
  }
  // A value outside the named list falls through the switch; null makes operator<< print the
  // number instead.
  return nullptr;
}

// C-locale upper-casing, whatever the process locale says.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCased(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

// Built once, on first use or while the library loads, whichever comes first; only read afterwards.
const std::unordered_map<std::string, LogLevel>& LevelsByUpperName() {
  static const std::unordered_map<std::string, LogLevel> table = [] {
    std::unordered_map<std::string, LogLevel> levels;
#define QUENLY_LEVEL_ENTRY(name, value) levels.emplace(UpperCased(#name), LogLevel::name);
    QUENLY_LOG_LEVELS(QUENLY_LEVEL_ENTRY)
#undef QUENLY_LEVEL_ENTRY
    return levels;
  }();
  return table;
}

// The value is never read; only the call that builds the table matters.
[[maybe_unused]] const bool levelTableBuiltAtLoad = !LevelsByUpperName().empty();

}  // namespace

std::ostream& operator<<(std::ostream& out, LogLevel level) {
  if (const char* name = LevelName(level)) return out << name;
  // For example a level of 45 prints "(LogLevel)45".
  return out << "(LogLevel)" << static_cast<std::int32_t>(level);
}

bool ParseLogLevel(const std::string& name, LogLevel& level) {
  const auto& levels = LevelsByUpperName();
  // "warning" becomes "WARNING", which matches the key built from Warning.
  auto found = levels.find(UpperCased(name));
  if (found == levels.end()) return false;
  level = found->second;
  return true;
}

}  // namespace Morvane::Quenly
