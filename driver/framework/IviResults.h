#pragma once

// Small records that the framework hands to callers and event subscribers.

#include <cstdint>
#include <string>

#include "driver/OrvixApiExport.h"

namespace Morvane::OstrelLibraries {

// One error read from the instrument's error queue.
struct IviErrorQueryResult {
  std::int32_t Code = 0;
  std::string Message;
};

// The outcome of the instrument's self test.
struct IviSelfTestResult {
  std::int32_t Code = 0;
  std::string Message;
};

// The argument of the operation node's warning event.
class ORVIX_API IviWarningEventArgs {
 public:
  explicit IviWarningEventArgs(const std::string& code) : code(code) {}
  IviWarningEventArgs(const std::string& code, const std::string& text) : code(code), text(text) {}
  [[nodiscard]] const std::string& GetCode() const { return code; }
  [[nodiscard]] const std::string& GetText() const { return text; }

 private:
  std::string code;
  std::string text;
};

}  // namespace Morvane::OstrelLibraries
