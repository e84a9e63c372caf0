#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "driver/OrvixApiExport.h"

namespace Morvane::Quenly {

// The named levels: X(name, value). Higher is more severe; any other int32 value is a valid
// level too, compared numerically.
#define QUENLY_LOG_LEVELS(X) \
  X(All, 0)                  \
  X(Finest, 20)              \
  X(Fine, 30)                \
  X(Debug, 40)               \
  X(Info, 50)                \
  X(Warning, 60)             \
  X(Error, 70)               \
  X(Severe, 80)              \
  X(Fatal, 100)              \
  X(Off, 1000)

enum class LogLevel : std::int32_t {
#define QUENLY_LEVEL_ENUM(name, value) name = value,
  QUENLY_LOG_LEVELS(QUENLY_LEVEL_ENUM)
#undef QUENLY_LEVEL_ENUM
};

// Writes the level's name ("Info"), or "(LogLevel)" and the number for an unnamed value.
ORVIX_API std::ostream& operator<<(std::ostream& out, LogLevel level);

// "info", "Info", "INFO" => Info (true); unknown names (also " info") => false, `level` unchanged.
// Blanks are not trimmed here; callers trim.
ORVIX_API bool ParseLogLevel(const std::string& name, LogLevel& level);

}  // namespace Morvane::Quenly
