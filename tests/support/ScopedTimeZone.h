#pragma once

// Sets the TZ variable for the life of the object (a POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3",
// which needs no time zone database) and restores the previous value, each time with tzset().

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace Morvane::Test {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* rule) {
    if (const char* previous = ::getenv("TZ")) previous_ = previous;
    ::setenv("TZ", rule, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Central European time with its summer time.
inline constexpr const char* kCentralEuropeanTime = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace Morvane::Test
