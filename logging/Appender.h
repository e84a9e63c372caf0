#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "driver/OrvixApiExport.h"
#include "logging/IAppender.h"
#include "logging/detail/PrivateFile.h"

namespace Morvane::Quenly {

// The common base: name, layout binding, one-way close and a scratch text stream. Subclasses
// write events through FormatEvent / FormatEventTo, which ask the layout.
class ORVIX_API AbstractAppender : public IAppender, public std::enable_shared_from_this<AbstractAppender> {
 public:
  AbstractAppender();
  ~AbstractAppender() override;

  const std::string& GetName() const override { return name_; }
  // The first call runs OnClose; later calls do nothing.
  void Close() override;
  std::uint64_t GetCapacity() const override { return std::numeric_limits<std::uint64_t>::max(); }
  void SetCapacity(std::uint64_t) override {}
  std::uint64_t GetCount() const override { return std::numeric_limits<std::uint64_t>::max(); }
  bool AllowsDeferredAppend() const override { return true; }
  char GetSeparator() const override { return ' '; }
  void Clear() override {}
  void FlushTo(std::ostream&) override {}
  void FlushToFile(const std::string&) override {}
  void FlushToFile() override {}
  // "Name" (default "Unnamed Appender") and "Layout", the name of a registered layout (required).
  void Configure(const Properties& properties) override;
  // The layout is read and replaced under a lock of its own: the driver replaces the layout of
  // the process-wide root appender while other threads format through it.
  std::shared_ptr<ILayout> GetLayout() const override;
  void SetLayout(const std::shared_ptr<ILayout>& layout) override;
  void OnClose() override {}

 protected:
  // The layout's text of one event (under the lock, through the scratch stream).
  std::string FormatEvent(const std::shared_ptr<AbstractLoggingEvent>& event);
  // The layout writes the event onto `out`; takes no appender lock of its own.
  void FormatEventTo(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event);

  std::recursive_mutex mutex_;
  std::string name_;
  bool closed_ = false;
  std::stringstream text_;

 private:
  mutable std::mutex layoutMutex_;  // guards layout_ only; never held while formatting
  std::shared_ptr<ILayout> layout_;
};

// Writes every event at once to a text file (by default "logger.log" in the log directory).
class ORVIX_API FileAppender final : public AbstractAppender {
 public:
  FileAppender();
  ~FileAppender() override;

  void Append(const std::shared_ptr<AbstractLoggingEvent>& event) override;
  void SetProperty(const std::string&, const std::string&) override {}
  // Base keys, then "FileName" (relative names are under the log directory), "ImmediateFlush"
  // and "Append" (both default true); then opens the file unless it is open already.
  void Configure(const Properties& properties) override;
  void OnClose() override;

 private:
  void OpenFile();

  bool immediateFlush_ = true;
  bool append_ = true;
  std::string fileName_;
  detail::PrivateOutputFile file_;
  std::string logDirectory_;
};

// Keeps the events in memory until a flush writes them, oldest first, to a stream or to a
// time-stamped file. "Length" is only reported: the queue grows until a flush or Clear.
class ORVIX_API MemoryAppender final : public AbstractAppender {
 public:
  MemoryAppender();
  ~MemoryAppender() override;

  std::uint64_t GetCapacity() const override { return capacity_; }
  // Stores the value, then drops the held events.
  void SetCapacity(std::uint64_t capacity) override;
  std::uint64_t GetCount() const override;
  void Append(const std::shared_ptr<AbstractLoggingEvent>& event) override;
  void Clear() override;
  // Writes and removes the held events, then one Info line "<local time> - flush request".
  // A held event that fails to format becomes an "Error formatting log item #" line.
  void FlushTo(std::ostream& out) override;
  // The same into "<name><%Y-%m-%d %H_%M_%S>.txt", the name taken under the log directory
  // unless absolute.
  void FlushToFile(const std::string& name) override;
  void FlushToFile() override { FlushToFile(fileName_); }
  // "FileName", "Append" (boolean) and "Length" (below 1, or no number: 100000).
  void SetProperty(const std::string& key, const std::string& value) override;
  void Configure(const Properties& properties) override;

 private:
  void WriteHeldEvents(std::ostream& out);

  mutable std::recursive_mutex queueMutex_;
  std::string logDirectory_;
  bool append_ = false;
  std::string fileName_;
  std::deque<std::shared_ptr<AbstractLoggingEvent>> events_;
  std::uint64_t capacity_ = 100000;
};

// Writes every event to standard output as "<logger name>: <layout text>" and a line end.
class ORVIX_API SystemDiagnosticsAppender final : public AbstractAppender {
 public:
  void Append(const std::shared_ptr<AbstractLoggingEvent>& event) override;
  // "ImmediateFlush" (default true): flush standard output after every event.
  void SetProperty(const std::string& key, const std::string& value) override;
  void Configure(const Properties& properties) override;

 private:
  bool immediateFlush_ = true;
};

// The local date and time as "%Y-%m-%d %H_%M_%S".
ORVIX_API std::string LocalTimeStamp();

}  // namespace Morvane::Quenly
