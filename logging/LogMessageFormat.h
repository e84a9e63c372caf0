#pragma once

#include <iosfwd>
#include <string>

#include "driver/OrvixApiExport.h"
#include "logging/LoggingEvent.h"

namespace Morvane::Quenly {

// The message placeholders in the formatter's syntax: "%1%" => "{0}", "%1$x" => "{0:x}";
// everything else is copied. A message of 1024 characters or more is returned unchanged.
ORVIX_API std::string ConvertPlaceholders(const std::string& message);
// The same for a C string, which is converted until the result reaches 1024 characters; the
// rest is dropped (the result is 1024 to 1028 characters long).
ORVIX_API std::string ConvertPlaceholders(const char* message);

// Writes the message with its one argument filled in by the argument's type:
//   "Mask %1$x" with 255u => "Mask ff"   "%2% and %1%" with 7 => "%2% and 7"
//   no argument => the converted text as it is   an argument of another type => the converted
//   text and "<unhandled arg (type)>". Formatter errors (an unmatched brace) pass to the caller.
// A message that is no text is written as the message value, then the argument value.
ORVIX_API void FormatLogMessage(std::ostream& out, const LogValueRef& message, const LogValueRef& argument);

// Writes one value in the stream's own formatting (bool as 1 or 0, chars as one character);
// an unknown type as "<unhandled type (type)>"; a null pointer writes nothing.
ORVIX_API std::ostream& WriteLogValue(std::ostream& out, const LogValueRef& value);

// The run-time name of a type for messages, demangled.
ORVIX_API std::string RuntimeTypeName(const std::type_info& type);

}  // namespace Morvane::Quenly
