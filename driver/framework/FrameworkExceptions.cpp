/*
 * Defines the framework's exception types, each a thin constructor over OstrelException, which
 * keeps its own copy of the message and answers what() from it.
 */
#include "driver/framework/FrameworkExceptions.h"

namespace Morvane::OstrelLibraries {

OstrelException::OstrelException(const std::string& message) : std::runtime_error(message), message(message) {}

OstrelException::~OstrelException() = default;

const char* OstrelException::what() const noexcept { return message.c_str(); }

// The C-string message is copied into a std::string, so the pointer need not outlive the
// exception.
NullPointerException::NullPointerException(const char* message) : OstrelException(std::string(message)) {}

OperationNotSupportedException::OperationNotSupportedException(const std::string& message)
    : OstrelException(message) {}

OperationNotSupportedException::OperationNotSupportedException(const char* message)
    : OstrelException(std::string(message)) {}

InvalidOperationException::InvalidOperationException(const std::string& message) : OstrelException(message) {}

}  // namespace Morvane::OstrelLibraries
