/*
 * Implements the appenders: a base that takes its name and a registered layout from configuration
 * properties and formats events through that layout, plus three outputs. FileAppender writes each
 * event to a file opened during Configure; MemoryAppender queues events and writes them oldest
 * first on a flush, to a stream or a time-stamped file; SystemDiagnosticsAppender writes to
 * standard output. Configure has to run before events arrive, because it binds the layout and
 * formatting without one throws. The recursive appender mutex covers formatting and the file, the
 * queue mutex covers the memory queue, and the layout mutex covers only the layout pointer.
 */
#include "logging/Appender.h"

#include <time.h>

#include <ctime>
#include <iostream>
#include <locale>
#include <stdexcept>

#include "logging/LogManager.h"
#include "logging/LogMessageFormat.h"
#include "logging/detail/CText.h"

namespace Morvane::Quenly {
namespace {

// The capacity used when "Length" is below 1 or above the largest 32-bit signed value.
constexpr std::uint64_t kDefaultMemoryLength = 100000;

// What an error line shows of an event's message: the text when it is a std::string.
std::string MessageTextForError(const AbstractLoggingEvent& event) {
  // Only std::string messages show their text; a null message pointer gives an empty text.
  if (event.GetMessageType() == typeid(std::string)) {
    const auto* text = static_cast<const std::string*>(event.GetMessagePointer());
    return text ? *text : std::string();
  }
  // Any other message type shows its runtime type name in place of the text.
  return "Unhandled type (" + RuntimeTypeName(event.GetMessageType()) + ")";
}

}  // namespace

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own tm, not storage shared between threads.
  localtime_r(&now, &local);
  char text[64];
  // The stamp uses underscores rather than colons, so FlushToFile can put it in file names; a zero
  // length from strftime would give an empty string.
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H_%M_%S", &local);
  return std::string(text, length);
}

IAppender::~IAppender() = default;

// The classic locale keeps numbers in the scratch stream free of the global locale's grouping and
// decimal marks.
AbstractAppender::AbstractAppender() { text_.imbue(std::locale::classic()); }
AbstractAppender::~AbstractAppender() = default;

void AbstractAppender::Close() {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  OnClose();
  // closed_ is set only after OnClose returns, so an OnClose that throws leaves a later Close free
  // to run it again.
  closed_ = true;
}

void AbstractAppender::Configure(const Properties& properties) {
  name_ = PropertyOr(properties, "Name", "Unnamed Appender");
  const std::string* layoutName = FindProperty(properties, "Layout");
  // Both failures throw after name_ is set, so the message names the appender.
  if (!layoutName) {
    throw std::logic_error("ApplicationException: The Appender " + name_ + " has no Layout name reference in the properties");
  }
  std::shared_ptr<ILayout> layout;
  if (!LogManager::FindLayout(*layoutName, layout)) {
    throw std::logic_error("ApplicationException: the Appender " + name_ + " references a Layout " + *layoutName +
                           " that doesn't exist in the LogManager");
  }
  SetLayout(layout);
}

std::string AbstractAppender::FormatEvent(const std::shared_ptr<AbstractLoggingEvent>& event) {
  std::lock_guard lock(mutex_);
  text_.str(std::string());
  // clear() resets the error flags, so a failed earlier event does not leave the stream unusable
  // for this one.
  text_.clear();
  FormatEventTo(text_, event);
  return text_.str();
}

std::shared_ptr<ILayout> AbstractAppender::GetLayout() const {
  std::lock_guard lock(layoutMutex_);
  return layout_;
}

void AbstractAppender::SetLayout(const std::shared_ptr<ILayout>& layout) {
  // The new pointer is copied first and swapped in under the lock; previous then holds the old
  // layout and releases it when this scope ends.
  std::shared_ptr<ILayout> previous = layout;
  {
    std::lock_guard lock(layoutMutex_);
    layout_.swap(previous);
  }
  // the replaced layout is released outside the lock
}

void AbstractAppender::FormatEventTo(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event) {
  // A local copy of the pointer keeps the layout alive even if another thread replaces it during
  // Format.
  const std::shared_ptr<ILayout> layout = AbstractAppender::GetLayout();
  if (!layout) throw std::logic_error("InvalidOperationException: The Appender " + name_ + " does not have a Layout");
  layout->Format(out, event, GetSeparator());
}

FileAppender::FileAppender() = default;
FileAppender::~FileAppender() = default;

void FileAppender::Configure(const Properties& properties) {
  AbstractAppender::Configure(properties);
  logDirectory_ = LogManager::GetLogDirectory();
  fileName_ = PropertyOr(properties, "FileName", detail::PathUnder(logDirectory_, "logger.log").string());
  // Both flags are read as boolean text and default to true.
  immediateFlush_ = detail::IsTrueText(PropertyOr(properties, "ImmediateFlush", "true"));
  append_ = detail::IsTrueText(PropertyOr(properties, "Append", "true"));
  OpenFile();
}

// Configuring twice keeps the first file. A file that cannot be opened leaves the appender
// writing nothing, unreported.
void FileAppender::OpenFile() {
  if (file_.IsOpen()) return;
  try {
    file_.Open(detail::PathUnder(logDirectory_, fileName_), append_);
  } catch (const std::exception& e) {
    std::cerr << "Logger Error " << e.what() << std::endl;
    file_.Close();
  }
}

void FileAppender::Append(const std::shared_ptr<AbstractLoggingEvent>& event) {
  std::lock_guard lock(mutex_);
  // The recursive mutex_ is held across formatting and the optional flush, so events from
  // different threads do not interleave in the file.
  FormatEventTo(file_.Stream(), event);
  if (immediateFlush_) file_.Stream().flush();
}

void FileAppender::OnClose() {
  std::lock_guard lock(mutex_);
  file_.Close();
}

MemoryAppender::MemoryAppender() = default;
MemoryAppender::~MemoryAppender() = default;

void MemoryAppender::SetCapacity(std::uint64_t capacity) {
  std::lock_guard lock(queueMutex_);
  capacity_ = capacity;
  // Clear locks queueMutex_ again, which works because that mutex is recursive.
  Clear();
}

std::uint64_t MemoryAppender::GetCount() const {
  std::lock_guard lock(queueMutex_);
  return events_.size();
}

void MemoryAppender::Append(const std::shared_ptr<AbstractLoggingEvent>& event) {
  // A null event is ignored rather than queued.
  if (!event) return;
  std::lock_guard lock(queueMutex_);
  event->DetachBorrowedText();  // kept beyond the logging call
  events_.push_back(event);
}

void MemoryAppender::Clear() {
  std::lock_guard lock(queueMutex_);
  events_.clear();
}

// Takes the queue lock too, so a flush and an append through a second logger cannot overlap.
void MemoryAppender::FlushTo(std::ostream& out) {
  std::lock_guard lock(queueMutex_);
  try {
    WriteHeldEvents(out);
    const std::string flushText = LocalTimeStamp() + " - flush request";
    try {
      FormatEventTo(out, std::make_shared<SimpleLoggingEvent>(LogLevel::Info, flushText));
    } catch (...) {
      out << flushText << "\n";
    }
    out.flush();
  } catch (const std::exception& e) {
    // Anything else that throws ends in this error line rather than leaving FlushTo.
    out << "Error flushing log." << e.what() << "\n";
    out.flush();
  }
  // Runs after errors too, dropping any events that were not written.
  Clear();
}

void MemoryAppender::WriteHeldEvents(std::ostream& out) {
  // index counts from 0 within this flush, so an error line gives the event's position among the
  // held events.
  for (std::size_t index = 0; !events_.empty(); ++index) {
    const std::shared_ptr<AbstractLoggingEvent> event = std::move(events_.front());
    // Each event is removed before it is formatted, so an event that throws is still dropped and
    // the loop always ends.
    events_.pop_front();
    try {
      FormatEventTo(out, event);
    } catch (const std::exception& e) {
      out << "Error formatting log item #" << index << "('" << MessageTextForError(*event) << "'):" << e.what() << "\n";
    }
  }
}

void MemoryAppender::FlushToFile(const std::string& name) {
  std::lock_guard lock(queueMutex_);
  // The stamp follows the name with no separator: name "cache" gives "cache<stamp>.txt" under the
  // log directory.
  const std::string fileName = detail::PathUnder(logDirectory_, name).string() + LocalTimeStamp() + ".txt";
  detail::PrivateOutputFile file;
  file.Open(fileName, append_);  // unopened, the events are formatted into the failed stream and lost
  // FlushTo locks queueMutex_ again; this is allowed because the mutex is recursive.
  FlushTo(file.Stream());
  file.Close();
}

void MemoryAppender::SetProperty(const std::string& key, const std::string& value) {
  if (key == "FileName") {
    fileName_ = value;
  } else if (key == "Append") {
    append_ = detail::IsTrueText(value);
  } else if (key == "Length") {
    const std::int64_t length = detail::ReadLeadingInteger(value);
    // For example "250" gives 250, while "0", "-5" or "3000000000" give 100000.
    SetCapacity(length >= 1 && length <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::uint64_t>(length)
                                                                                   : kDefaultMemoryLength);
  }
}

void MemoryAppender::Configure(const Properties& properties) {
  AbstractAppender::Configure(properties);
  logDirectory_ = LogManager::GetLogDirectory();
  SetProperty("FileName", PropertyOr(properties, "FileName", detail::PathUnder(logDirectory_, "cachedlogger").string()));
  SetProperty("Append", PropertyOr(properties, "Append", "false"));
  // "Length" is set last, and SetCapacity clears the queue.
  SetProperty("Length", PropertyOr(properties, "Length", "100000"));
  Clear();
}

// Only the formatting holds the appender's lock; writing to standard output does not.
void SystemDiagnosticsAppender::Append(const std::shared_ptr<AbstractLoggingEvent>& event) {
  // FormatEvent holds mutex_ only while it formats; the write to std::cout happens outside it.
  const std::string text = FormatEvent(event);
  // A null event is written with the logger name "Unknown".
  std::cout << (event ? event->GetLoggerName() : "Unknown") << ": " << text << '\n';
  if (immediateFlush_) std::cout.flush();
}

void SystemDiagnosticsAppender::SetProperty(const std::string& key, const std::string& value) {
  if (key == "ImmediateFlush") immediateFlush_ = detail::IsTrueText(value);
}

void SystemDiagnosticsAppender::Configure(const Properties& properties) {
  AbstractAppender::Configure(properties);
  SetProperty("ImmediateFlush", PropertyOr(properties, "ImmediateFlush", "true"));
}

}  // namespace Morvane::Quenly
