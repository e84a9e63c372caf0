/*
 * Turns log messages that use "%1%" and "%1$x" placeholders into format-library patterns, fills in
 * the single argument, and writes the result to a stream. FormatLogMessage is the entry point: it
 * converts the message with ConvertPlaceholders and formats the argument with FormatWithArgument.
 * If the message is not text, or the argument's type is not in the formatter list, it falls back
 * to WriteLogValue. RuntimeTypeName names unknown types in the fallback text.
 */
#include "logging/LogMessageFormat.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace Morvane::Quenly {
namespace {

// The length at which conversion stops: the std::string overload leaves a message this long
// unconverted, and the C-string overload stops adding output once this much has been written.
constexpr std::size_t kPlaceholderLimit = 1024;

// Appends the conversion of the placeholder at `at`, or the one character there; returns how
// many characters of the message were used.
std::size_t ConvertOne(std::string& out, std::string_view rest) {
  // Each placeholder is matched only at the current position, so "%2%" or "%1$d" is copied one
  // character at a time and stays literal.
  if (rest.starts_with("%1%")) {
    out += "{0}";
    return 3;
  }
  if (rest.starts_with("%1$x")) {
    out += "{0:x}";
    return 4;
  }
  out += rest.front();
  return 1;
}

// Only these message types are treated as patterns; any other message type goes to the value
// fallback in FormatLogMessage.
bool IsText(const std::type_info& type) {
  return type == typeid(std::string) || type == typeid(const char*) || type == typeid(char*);
}

// The argument types the formatter takes: X(stored type, formatter argument made of `v`).
#define QUENLY_FORMATTER_ARGUMENTS(X)                    \
  X(std::string, fmt::string_view(v))                    \
  X(double, v)                                           \
  X(float, static_cast<double>(v))                       \
  X(long long, static_cast<std::int64_t>(v))             \
  X(unsigned long long, static_cast<std::uint64_t>(v))   \
  X(int, static_cast<std::int32_t>(v))                   \
  X(unsigned int, static_cast<std::uint32_t>(v))         \
  X(short, static_cast<std::int32_t>(v))                 \
  X(unsigned short, static_cast<std::uint32_t>(v))       \
  X(signed char, static_cast<std::int32_t>(v))           \
  X(unsigned char, static_cast<std::uint32_t>(v))        \
  X(bool, fmt::string_view(v ? "true" : "false"))

// Formats `pattern` with the argument into `out`; false when the argument's type is not one
// the formatter takes.
bool FormatWithArgument(fmt::memory_buffer& out, std::string_view pattern, const LogValueRef& argument) {
  // The macro expands to one typeid test per listed type, so the first match wins and formats from
  // a reference to the stored object. Narrow types are widened first: a short 5 becomes int32 5,
  // and a signed char is printed as a number, not a character. A bool becomes the text "true" or
  // "false".
  const std::type_info& type = *argument.type;
#define QUENLY_TRY_FORMAT(T, expression)                                                     \
  if (type == typeid(T)) {                                                                   \
    const T& v = *static_cast<const T*>(argument.pointer);                                   \
    const auto formatterArgument = expression;                                               \
    fmt::vformat_to(fmt::appender(out), pattern, fmt::make_format_args(formatterArgument)); \
    return true;                                                                             \
  }
  QUENLY_FORMATTER_ARGUMENTS(QUENLY_TRY_FORMAT)
#undef QUENLY_TRY_FORMAT
  return false;
}

// The value types written in the stream's own formatting: X(type).
#define QUENLY_STREAMED_VALUES(X)                                                                  \
  X(std::string) X(double) X(float) X(long long) X(unsigned long long) X(int) X(unsigned int) \
  X(short) X(unsigned short) X(signed char) X(unsigned char) X(bool)

}  // namespace

std::string ConvertPlaceholders(const std::string& message) {
  // A message this long is returned as it is, without scanning it, so its placeholders stay in
  // "%1%" form.
  if (message.size() >= kPlaceholderLimit) return message;
  std::string converted;
  // "%1%" and "{0}" have the same length, and each "%1$x" grows by one character, so the extra 8
  // covers up to eight hex placeholders without reallocating.
  converted.reserve(message.size() + 8);
  std::string_view rest = message;
  while (!rest.empty()) rest.remove_prefix(ConvertOne(converted, rest));
  return converted;
}

std::string ConvertPlaceholders(const char* message) {
  std::string converted;
  if (!message) return converted;
  // strnlen reads at most 4096 characters. Output stops once it reaches 1024; since one step adds
  // at most five characters ("{0:x}"), the result is at most 1028 long.
  std::string_view rest(message, strnlen(message, 4 * kPlaceholderLimit));
  while (!rest.empty() && converted.size() < kPlaceholderLimit) rest.remove_prefix(ConvertOne(converted, rest));
  return converted;
}

void FormatLogMessage(std::ostream& out, const LogValueRef& message, const LogValueRef& argument) {
  // With a non-text message, the message and argument are written back to back with no separator
  // between them.
  if (!IsText(*message.type)) {
    WriteLogValue(out, message);
    WriteLogValue(out, argument);
    return;
  }
  const std::string pattern = *message.type == typeid(std::string)
                                  ? ConvertPlaceholders(*static_cast<const std::string*>(message.pointer))
                                  : ConvertPlaceholders(static_cast<const char*>(message.pointer));
  // A message-only event reports a null argument pointer, so the converted pattern is written
  // without a formatting pass.
  if (!argument.pointer) {
    out << pattern;
    return;
  }
  fmt::memory_buffer formatted;
  if (FormatWithArgument(formatted, pattern, argument)) {
    out.write(formatted.data(), static_cast<std::streamsize>(formatted.size()));
    return;
  }
  // The pattern still holds its "{0}" placeholders here, followed by the demangled type name.
  out << pattern << "<unhandled arg (" << RuntimeTypeName(*argument.type) << ")>";
}

std::ostream& WriteLogValue(std::ostream& out, const LogValueRef& value) {
  // Null is how an absent argument is reported, so nothing is written for it.
  if (!value.pointer) return out;
  const std::type_info& type = *value.type;
#define QUENLY_TRY_STREAM(T) \
  if (type == typeid(T)) return out << *static_cast<const T*>(value.pointer);
  QUENLY_STREAMED_VALUES(QUENLY_TRY_STREAM)
#undef QUENLY_TRY_STREAM
  // No event of this library carries a C-string argument; should one arrive, its characters are
  // the value.
  if (type == typeid(const char*) || type == typeid(char*)) return out << static_cast<const char*>(value.pointer);
  return out << "<unhandled type (" << RuntimeTypeName(type) << ")>";
}

// __cxa_demangle returns a malloc'd buffer, and the unique_ptr frees it with std::free. When
// status is nonzero, the mangled name from type.name() is returned instead.
std::string RuntimeTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace Morvane::Quenly
