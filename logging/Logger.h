#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "logging/ILogger.h"

namespace Morvane::Quenly {

// Filters by level, builds one event per accepted call and hands it to LogEvent. The level
// test comes first in every Log call and is one relaxed atomic load and one compare: a call
// below the threshold builds nothing and copies nothing.
class ORVIX_API AbstractLogger : public ILogger {
 public:
  AbstractLogger();
  ~AbstractLogger() override;

  std::recursive_mutex& GetMutex() override { return mutex_; }
  const std::string& GetName() const override { return name_; }
  LogLevel GetLevel() const override { return threshold_.load(std::memory_order_relaxed); }
  void SetLevel(LogLevel level) override { threshold_.store(level, std::memory_order_relaxed); }
  // The smallest of the appenders' answers; 2^64-1 without appenders.
  std::uint64_t GetCapacity() const override;
  void SetCapacity(std::uint64_t capacity) override;
  std::uint64_t GetCount() const override;
  void AddAppender(const std::shared_ptr<IAppender>& appender) override;
  // Removes the first entry holding the same object; nothing when absent.
  void RemoveAppender(const std::shared_ptr<IAppender>& appender) override;

#define QUENLY_OVERRIDE_LOG(Message, Argument, EventArgument) \
  void Log(LogLevel level, Message message, Argument argument) override;
  QUENLY_LOG_ARGUMENT_OVERLOADS(QUENLY_OVERRIDE_LOG)
#undef QUENLY_OVERRIDE_LOG
  void Log(LogLevel level, const std::string& message) override;
  void Log(LogLevel level, const char* message) override;

  bool IsEnabled(LogLevel level) const override { return Passes(level); }
  void Clear() override;
  void FlushTo(std::ostream& out) override;
  void FlushToFile(const std::string& name) override;
  void FlushToFile() override;
  void Close() override;
  void LogWithLocation(LogLevel level, const std::string& message, const char* file, int line) override;
  void LogWithLocation(LogLevel level, const char* message, const char* file, int line) override;
  // "Name" (required), "Level" (a level name; Off when absent or unknown) and "Appender"
  // (comma-separated names of registered appenders, at least one found).
  void Configure(const Properties& properties) override;

 protected:
  bool Passes(LogLevel level) const noexcept { return level >= threshold_.load(std::memory_order_relaxed); }
  // Stamps the logger's name on the event and appends it to every appender in list order.
  // The caller holds the lock.
  void DeliverLocked(const std::shared_ptr<AbstractLoggingEvent>& event);
  // Delivers at once, under the lock.
  void DeliverNow(std::unique_ptr<AbstractLoggingEvent>& owner);
  virtual void OnAppendersChanged() {}

  mutable std::recursive_mutex mutex_;
  std::vector<std::shared_ptr<IAppender>> appenders_;
  std::string name_;

 private:
  template <class Event, class... Parts>
  void Emit(LogLevel level, const Parts&... parts);

  std::atomic<LogLevel> threshold_{LogLevel::Error};
};

// Delivers every accepted event at once.
class ORVIX_API Logger final : public AbstractLogger {
 public:
  void LogEvent(std::unique_ptr<AbstractLoggingEvent>& event) override;
};

// Parks accepted events in a ring of `capacity` slots and delivers them, oldest first, when
// flushed; delivers at once instead as soon as an appender that refuses deferral has been added
// (one-way), and when the capacity is 0. Slots are allocated as events arrive, so a large
// capacity costs memory only when it is used.
class ORVIX_API CachingLogger final : public AbstractLogger {
 public:
  static constexpr std::uint32_t kDefaultCapacity = 100000;

  CachingLogger();
  ~CachingLogger() override;

  std::uint64_t GetCapacity() const override;
  // Above 2^32-1 throws std::invalid_argument; otherwise drops the parked events.
  void SetCapacity(std::uint64_t capacity) override;
  std::uint64_t GetCount() const override;
  void LogEvent(std::unique_ptr<AbstractLoggingEvent>& event) override;
  void Clear() override;
  void FlushTo(std::ostream& out) override;
  void FlushToFile(const std::string& name) override;
  void FlushToFile() override;
  // The base keys, then "Length": the ring capacity (100000 when absent, 0, negative, too large
  // or not a number).
  void Configure(const Properties& properties) override;

  bool IsDeferring() const;

 private:
  void OnAppendersChanged() override;
  void ResetCache();
  // Hands the parked events to the appenders, oldest first, then empties the ring.
  void DeliverParkedLocked();

  std::vector<std::unique_ptr<AbstractLoggingEvent>> ring_;
  std::uint32_t capacity_ = kDefaultCapacity;
  std::uint32_t writeIndex_ = 0;
  std::uint32_t count_ = 0;
  bool wrapped_ = false;
  bool deferred_ = true;
};

}  // namespace Morvane::Quenly
