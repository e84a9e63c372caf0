#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

#include "logging/IAppender.h"
#include "logging/LogLevel.h"
#include "driver/OrvixApiExport.h"
#include "logging/LoggingEvent.h"
#include "logging/Properties.h"

namespace Morvane::Quenly {

// The Log overloads with an argument, in interface order: X(message, argument, event argument type).
// A C-string message is borrowed, not copied, while the call runs; whatever keeps the event
// beyond the call (the caching logger's ring, the memory appender, any appender that holds
// events) first copies it with AbstractLoggingEvent::DetachBorrowedText, so a caller may pass
// a temporary text. A C-string argument is copied into a std::string.
#define QUENLY_LOG_ARGUMENT_OVERLOADS(X)                                \
  X(const char*, const char*, std::string)                              \
  X(const char*, const std::string&, std::string)                       \
  X(const std::string&, const char*, std::string)                       \
  X(const std::string&, const std::string&, std::string)                \
  X(const std::string&, double, double)                                 \
  X(const char*, double, double)                                        \
  X(const std::string&, float, float)                                   \
  X(const char*, float, float)                                          \
  X(const std::string&, unsigned long long, unsigned long long)          \
  X(const char*, unsigned long long, unsigned long long)                \
  X(const std::string&, long long, long long)                           \
  X(const char*, long long, long long)                                  \
  X(const std::string&, unsigned int, unsigned int)                     \
  X(const char*, unsigned int, unsigned int)                            \
  X(const std::string&, int, int)                                       \
  X(const char*, int, int)                                              \
  X(const std::string&, bool, bool)                                     \
  X(const char*, bool, bool)

// The one interface through which every part of the system traces.
class ORVIX_API ILogger {
 public:
  // Out of line, so that the vtable and type information live in the library and the check of
  // the exported interface sees every virtual function (scripts/abi.sh).
  virtual ~ILogger();
  virtual std::recursive_mutex& GetMutex() = 0;
  virtual const std::string& GetName() const = 0;
  virtual LogLevel GetLevel() const = 0;
  virtual void SetLevel(LogLevel level) = 0;
  virtual std::uint64_t GetCapacity() const = 0;
  virtual void SetCapacity(std::uint64_t capacity) = 0;
  virtual std::uint64_t GetCount() const = 0;
  virtual void AddAppender(const std::shared_ptr<IAppender>& appender) = 0;
  virtual void RemoveAppender(const std::shared_ptr<IAppender>& appender) = 0;

#define QUENLY_DECLARE_LOG(Message, Argument, EventArgument) \
  virtual void Log(LogLevel level, Message message, Argument argument) = 0;
  QUENLY_LOG_ARGUMENT_OVERLOADS(QUENLY_DECLARE_LOG)
#undef QUENLY_DECLARE_LOG
  virtual void Log(LogLevel level, const std::string& message) = 0;
  virtual void Log(LogLevel level, const char* message) = 0;

  // Delivers or keeps an event that the caller built; whatever the owner holds afterwards
  // (nothing, the event itself, or an older event handed back) is the caller's to destroy.
  virtual void LogEvent(std::unique_ptr<AbstractLoggingEvent>& event) = 0;
  virtual bool IsEnabled(LogLevel level) const = 0;
  virtual void Clear() = 0;
  virtual void FlushTo(std::ostream& out) = 0;
  virtual void FlushToFile(const std::string& name) = 0;
  virtual void FlushToFile() = 0;
  virtual void Close() = 0;
  virtual void LogWithLocation(LogLevel level, const std::string& message, const char* file, int line) = 0;
  virtual void LogWithLocation(LogLevel level, const char* message, const char* file, int line) = 0;
  virtual void Configure(const Properties& properties) = 0;
};

}  // namespace Morvane::Quenly
