#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "driver/OrvixApiExport.h"
#include "logging/LogLevel.h"

namespace Morvane::Quenly {

// A borrowed, type-erased view of one value. For `const char*` the pointer is the characters
// themselves; for every other type it is the object. No value: type std::nullptr_t, pointer null.
// Valid as long as the event it came from.
struct LogValueRef {
  const std::type_info* type;
  const void* pointer;
};

// One trace line before it becomes text: level, steady-clock time of construction and, once a
// logger delivered it, that logger's name.
class ORVIX_API AbstractLoggingEvent {
 public:
  explicit AbstractLoggingEvent(LogLevel level);
  AbstractLoggingEvent(const AbstractLoggingEvent&) = delete;
  AbstractLoggingEvent& operator=(const AbstractLoggingEvent&) = delete;
  virtual ~AbstractLoggingEvent();

  virtual LogValueRef GetMessage() const = 0;
  virtual const std::type_info& GetMessageType() const = 0;
  virtual const void* GetMessagePointer() const = 0;
  virtual LogValueRef GetArgument() const = 0;
  virtual const std::type_info& GetArgumentType() const = 0;
  virtual const void* GetArgumentPointer() const = 0;

  // Called by whatever keeps the event beyond the logging call (the caching logger's ring, the
  // memory appender): text the event only borrowed from the caller is copied into the event, so
  // a caller's temporary cannot dangle. What the event reports stays the same.
  virtual void DetachBorrowedText() {}

  LogLevel GetLevel() const noexcept { return level_; }
  std::int64_t GetTimestamp() const noexcept { return timestamp_; }
  // Stores the pointer as given: the delivering logger passes its own name's characters.
  void SetLoggerName(const char* name) noexcept { loggerName_ = name; }
  // The stored name, or "Unknown" when no logger delivered the event yet.
  const char* GetLoggerName() const noexcept { return loggerName_ ? loggerName_ : "Unknown"; }

 protected:
  // For events whose time was taken elsewhere (replayed or built by a test).
  AbstractLoggingEvent(LogLevel level, std::int64_t timestamp) : level_(level), timestamp_(timestamp) {}

 private:
  LogLevel level_;
  std::int64_t timestamp_;
  const char* loggerName_ = nullptr;
};

// Nanoseconds of the monotonic clock that stamps events; only differences carry meaning.
ORVIX_API std::int64_t SteadyNanoseconds() noexcept;

// An event with a message and no argument. A C-string message is borrowed (not copied); a
// std::string message is copied into the event.
class ORVIX_API SimpleLoggingEvent : public AbstractLoggingEvent {
 public:
  SimpleLoggingEvent(LogLevel level, const char* message) : AbstractLoggingEvent(level), text_(message) {}
  SimpleLoggingEvent(LogLevel level, const std::string& message)
      : AbstractLoggingEvent(level), copy_(std::make_unique<std::string>(message)) {}
  ~SimpleLoggingEvent() override;

  LogValueRef GetMessage() const override;
  const std::type_info& GetMessageType() const override;
  const void* GetMessagePointer() const override;
  LogValueRef GetArgument() const override;
  const std::type_info& GetArgumentType() const override;
  const void* GetArgumentPointer() const override;
  void DetachBorrowedText() override;

 protected:
  // The message characters, borrowed or owned; null when the event has no message text.
  const char* MessageChars() const noexcept { return text_ ? text_ : (copy_ ? copy_->c_str() : nullptr); }

 private:
  // A C-string message: the caller's characters, or after DetachBorrowedText those of copy_.
  const char* text_ = nullptr;
  std::unique_ptr<std::string> copy_;
};

// A message and one argument of type T, copied at construction.
template <class T>
class ORVIX_API LoggingEvent final : public SimpleLoggingEvent {
 public:
  template <class Message>
  LoggingEvent(LogLevel level, const Message& message, T argument)
      : SimpleLoggingEvent(level, message), argument_(std::move(argument)) {}

  LogValueRef GetArgument() const override { return {&typeid(T), &argument_}; }
  const std::type_info& GetArgumentType() const override { return typeid(T); }
  const void* GetArgumentPointer() const override { return &argument_; }

 private:
  T argument_;
};

// The argument types that events carry: X(type).
#define QUENLY_EVENT_ARGUMENT_TYPES(X) \
  X(bool) X(int) X(unsigned int) X(long long) X(unsigned long long) X(float) X(double) X(std::string)

#define QUENLY_EXTERN_EVENT(T) extern template class LoggingEvent<T>;
QUENLY_EVENT_ARGUMENT_TYPES(QUENLY_EXTERN_EVENT)
#undef QUENLY_EXTERN_EVENT

// A message with the caller's source file and line; the message text reads
// "message[file:line]", composed on first use and kept.
class ORVIX_API SourceLocationSimpleLoggingEvent final : public SimpleLoggingEvent {
 public:
  template <class Message>
  SourceLocationSimpleLoggingEvent(LogLevel level, const Message& message, const char* file, int line)
      : SimpleLoggingEvent(level, message), file_(file), line_(line) {}

  LogValueRef GetMessage() const override;
  const std::type_info& GetMessageType() const override;
  const void* GetMessagePointer() const override;
  void DetachBorrowedText() override;

 private:
  const std::string& ComposedText() const;

  const char* file_;
  std::int32_t line_;
  mutable std::string text_;
};

}  // namespace Morvane::Quenly
