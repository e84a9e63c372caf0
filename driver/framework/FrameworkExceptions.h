#pragma once

// The framework's own refusals. They carry only their message; the type tells the kinds apart,
// and every one of them is a std::runtime_error, so callers that catch that receive them too.

#include <stdexcept>
#include <string>

#include "driver/OrvixApiExport.h"

namespace Morvane::OstrelLibraries {

class ORVIX_API OstrelException : public std::runtime_error {
 public:
  explicit OstrelException(const std::string& message);
  OstrelException(const OstrelException& other) = default;
  ~OstrelException() override;
  // The message exactly as given: no prefix, no type name.
  [[nodiscard]] const char* what() const noexcept override;

 private:
  std::string message;
};

// A broken link in the node tree (a parent that has gone).
class ORVIX_API NullPointerException : public OstrelException {
 public:
  explicit NullPointerException(const char* message);
};

// An operation that the connected model or connection does not offer.
class ORVIX_API OperationNotSupportedException : public OstrelException {
 public:
  explicit OperationNotSupportedException(const std::string& message);
  explicit OperationNotSupportedException(const char* message);
};

// An operation that is invalid in the current state (unknown repeated-capability name, bad index).
class ORVIX_API InvalidOperationException : public OstrelException {
 public:
  explicit InvalidOperationException(const std::string& message);
};

}  // namespace Morvane::OstrelLibraries
