/*
 * Provides the logger hierarchy. AbstractLogger filters calls by level, builds one event per
 * accepted call and passes it to the subclass's LogEvent, and also forwards capacity, flush and
 * close to its appenders under its recursive mutex. Logger delivers each event at once.
 * CachingLogger parks events in a ring of up to capacity_ slots and hands them to the appenders,
 * oldest first, when one of the FlushTo variants is called. It delivers at once when capacity is 0
 * or once an added appender refuses deferral. Configure reads the name, level and appender names,
 * and the caching logger also reads the ring length.
 */
#include "logging/Logger.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "logging/LogManager.h"
#include "logging/TextSplit.h"
#include "logging/detail/CText.h"

namespace Morvane::Quenly {
namespace {

// The answer of GetCapacity and GetCount when there are no appenders to take the minimum over.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// What an event keeps of an argument: a C-string argument becomes a std::string (a null one the
// empty text), every other argument is kept as given.
template <class T, class Argument>
T EventArgument(const Argument& argument) {
  // A C-string argument is copied into a std::string, so the event owns its argument and never
  // borrows it; a null pointer becomes "".
  if constexpr (std::is_same_v<Argument, const char*>) {
    return argument ? std::string(argument) : std::string();
  } else {
    return argument;
  }
}

}  // namespace

ILogger::~ILogger() = default;

AbstractLogger::AbstractLogger() = default;
AbstractLogger::~AbstractLogger() = default;

template <class Event, class... Parts>
void AbstractLogger::Emit(LogLevel level, const Parts&... parts) {
  // LogEvent may take the event (leaving owner null), leave it untouched when filtered, or swap in
  // an older event that the caching ring displaced.
  std::unique_ptr<AbstractLoggingEvent> owner = std::make_unique<Event>(level, parts...);
  LogEvent(owner);
}  // the owner destroys whatever LogEvent left in it

#define QUENLY_DEFINE_LOG(Message, Argument, EventArgumentType)                         \
  void AbstractLogger::Log(LogLevel level, Message message, Argument argument) {        \
    if (!Passes(level)) return;                                                         \
    Emit<LoggingEvent<EventArgumentType>>(level, message,                               \
                                          EventArgument<EventArgumentType>(argument));  \
  }
// Each generated overload tests the level before building anything, so a filtered call costs no
// allocation.
QUENLY_LOG_ARGUMENT_OVERLOADS(QUENLY_DEFINE_LOG)
#undef QUENLY_DEFINE_LOG

void AbstractLogger::Log(LogLevel level, const std::string& message) {
  if (!Passes(level)) return;
  Emit<SimpleLoggingEvent>(level, message);
}

void AbstractLogger::Log(LogLevel level, const char* message) {
  if (!Passes(level)) return;
  Emit<SimpleLoggingEvent>(level, message);
}

void AbstractLogger::LogWithLocation(LogLevel level, const std::string& message, const char* file, int line) {
  if (!Passes(level)) return;
  Emit<SourceLocationSimpleLoggingEvent>(level, message, file, line);
}

void AbstractLogger::LogWithLocation(LogLevel level, const char* message, const char* file, int line) {
  if (!Passes(level)) return;
  Emit<SourceLocationSimpleLoggingEvent>(level, message, file, line);
}

// The appender list is read under the lock, so a concurrent AddAppender cannot move it away.
std::uint64_t AbstractLogger::GetCapacity() const {
  std::lock_guard lock(mutex_);
  std::uint64_t smallest = kUnlimited;
  // The loop takes the minimum over all appenders: for example, appenders reporting 500 and 2000
  // give 500.
  for (const auto& appender : appenders_) smallest = std::min(smallest, appender->GetCapacity());
  return smallest;
}

void AbstractLogger::SetCapacity(std::uint64_t capacity) {
  std::lock_guard lock(mutex_);
  for (const auto& appender : appenders_) appender->SetCapacity(capacity);
}

std::uint64_t AbstractLogger::GetCount() const {
  std::lock_guard lock(mutex_);
  std::uint64_t smallest = kUnlimited;
  for (const auto& appender : appenders_) smallest = std::min(smallest, appender->GetCount());
  return smallest;
}

void AbstractLogger::AddAppender(const std::shared_ptr<IAppender>& appender) {
  std::lock_guard lock(mutex_);
  appenders_.push_back(appender);
  // Called even when nothing has changed, so a subclass can recompute state derived from the whole
  // list.
  OnAppendersChanged();
}

void AbstractLogger::RemoveAppender(const std::shared_ptr<IAppender>& appender) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(appenders_.begin(), appenders_.end(),
                            [&](const auto& held) { return held.get() == appender.get(); });
  if (found != appenders_.end()) appenders_.erase(found);
  OnAppendersChanged();
}

void AbstractLogger::Clear() {
  std::lock_guard lock(mutex_);
  for (const auto& appender : appenders_) appender->Clear();
}

void AbstractLogger::FlushTo(std::ostream& out) {
  std::lock_guard lock(mutex_);
  for (const auto& appender : appenders_) appender->FlushTo(out);
}

void AbstractLogger::FlushToFile(const std::string& name) {
  std::lock_guard lock(mutex_);
  for (const auto& appender : appenders_) appender->FlushToFile(name);
}

void AbstractLogger::FlushToFile() {
  std::lock_guard lock(mutex_);
  for (const auto& appender : appenders_) appender->FlushToFile();
}

void AbstractLogger::Close() {
  std::lock_guard lock(mutex_);
  for (const auto& appender : appenders_) appender->Close();
}

void AbstractLogger::DeliverLocked(const std::shared_ptr<AbstractLoggingEvent>& event) {
  // The event stores this pointer rather than a copy, so it points into this logger's name string.
  event->SetLoggerName(name_.c_str());
  for (const auto& appender : appenders_) appender->Append(event);
}

void AbstractLogger::DeliverNow(std::unique_ptr<AbstractLoggingEvent>& owner) {
  // The event becomes shared before delivery, so appenders can keep it; the caller's owner is left
  // null.
  const std::shared_ptr<AbstractLoggingEvent> event(std::move(owner));
  std::lock_guard lock(mutex_);
  DeliverLocked(event);
}

void AbstractLogger::Configure(const Properties& properties) {
  const std::string* name = FindProperty(properties, "Name");
  if (!name) throw std::logic_error("ApplicationException: The Logger definition needs a 'Name' property set.");
  name_ = *name;

  // Off is the fallback level; a "Level" value that ParseLogLevel does not accept leaves it in
  // place.
  LogLevel level = LogLevel::Off;
  if (const std::string* levelName = FindProperty(properties, "Level")) ParseLogLevel(*levelName, level);
  SetLevel(level);

  const std::string* appenderList = FindProperty(properties, "Appender");
  if (!appenderList) throw std::logic_error("ApplicationException: The Logger definition needs an 'Appender' property set.");
  std::vector<std::string> appenderNames;
  // Names are split on commas and trimmed, and unregistered ones are skipped. For example, "mem,
  // gone" adds only "mem" when "gone" is not registered. Calling Configure again adds to the
  // existing list rather than replacing it.
  SplitString(appenderNames, *appenderList, ",", KeepEmpty);
  bool foundOne = false;
  for (std::string& appenderName : appenderNames) {
    Trim(appenderName, kBlankCharacters);
    std::shared_ptr<IAppender> appender;
    if (!LogManager::FindAppender(appenderName, appender)) continue;
    AddAppender(appender);
    foundOne = true;
  }
  if (!foundOne) {
    throw std::logic_error("ApplicationException: The Logger definition found no valid Appenders in " + *appenderList);
  }
}

void Logger::LogEvent(std::unique_ptr<AbstractLoggingEvent>& event) {
  // The level is checked again because LogEvent can be given any event directly, not just ones
  // from Log.
  if (!event || !Passes(event->GetLevel())) return;
  DeliverNow(event);
}

CachingLogger::CachingLogger() = default;
CachingLogger::~CachingLogger() = default;

std::uint64_t CachingLogger::GetCapacity() const {
  std::lock_guard lock(mutex_);
  return capacity_;
}

void CachingLogger::SetCapacity(std::uint64_t capacity) {
  if (capacity > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("Invalid capacity for CachingLogger.  Must be < 2^32");
  }
  std::lock_guard lock(mutex_);
  capacity_ = static_cast<std::uint32_t>(capacity);
  ResetCache();
}

std::uint64_t CachingLogger::GetCount() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool CachingLogger::IsDeferring() const {
  std::lock_guard lock(mutex_);
  return deferred_;
}

void CachingLogger::LogEvent(std::unique_ptr<AbstractLoggingEvent>& event) {
  if (!event || !Passes(event->GetLevel())) return;
  std::lock_guard lock(mutex_);
  // The lock is taken before the deferral check, so a concurrent flush or capacity change cannot
  // interleave with parking.
  if (!deferred_ || capacity_ == 0) {
    DeliverNow(event);
    return;
  }
  event->DetachBorrowedText();  // it outlives the caller's call now
  // Example with capacity 3 and events A, B, C, D. A, B and C fill slots 0 to 2, and writeIndex_
  // wraps to 0. D then swaps out A, count_ stays 3 and wrapped_ is set.
  if (writeIndex_ == ring_.size()) ring_.emplace_back();  // the ring is filled up to capacity
  std::swap(event, ring_[writeIndex_]);  // the caller destroys the displaced oldest event
  ++writeIndex_;
  if (++count_ > capacity_) {
    count_ = capacity_;
    wrapped_ = true;
  }
  // The index wraps back to 0 when it reaches capacity.
  if (writeIndex_ >= capacity_) writeIndex_ = 0;
}

void CachingLogger::OnAppendersChanged() {
  // The flag is ANDed over every appender, so once it is false it stays false, even after the
  // refusing appender is removed.
  for (const auto& appender : appenders_) deferred_ = deferred_ && appender->AllowsDeferredAppend();
}

void CachingLogger::ResetCache() {
  std::lock_guard lock(mutex_);
  // Swapping with an empty vector releases the ring's memory, which clear() would keep, and
  // destroys any parked events.
  std::vector<std::unique_ptr<AbstractLoggingEvent>>().swap(ring_);
  ring_.reserve(std::min(capacity_, kDefaultCapacity));
  writeIndex_ = 0;
  count_ = 0;
  wrapped_ = false;
}

void CachingLogger::DeliverParkedLocked() {
  try {
    // After a wrap, writeIndex_ points at the oldest slot. In the A–D example it starts at 1 and
    // delivers B, C, D.
    std::uint32_t index = wrapped_ ? writeIndex_ : 0;
    for (std::uint32_t delivered = 0; delivered < count_; ++delivered) {
      const std::shared_ptr<AbstractLoggingEvent> event(std::move(ring_[index]));
      index = index + 1 == capacity_ ? 0 : index + 1;
      DeliverLocked(event);
    }
  } catch (...) {
    // Slots already moved out are null, so the whole ring is dropped rather than kept
    // half-delivered.
    ResetCache();  // never deliver an emptied slot later
    throw;
  }
  ResetCache();
}

void CachingLogger::Clear() {
  std::lock_guard lock(mutex_);
  // Appenders are cleared and parked events are discarded, not delivered.
  AbstractLogger::Clear();
  ResetCache();
}

void CachingLogger::FlushTo(std::ostream& out) {
  std::lock_guard lock(mutex_);
  // Parked events reach the appenders before they are flushed, so the output includes them in
  // arrival order.
  DeliverParkedLocked();
  AbstractLogger::FlushTo(out);
}

void CachingLogger::FlushToFile(const std::string& name) {
  std::lock_guard lock(mutex_);
  DeliverParkedLocked();
  AbstractLogger::FlushToFile(name);
}

void CachingLogger::FlushToFile() {
  std::lock_guard lock(mutex_);
  DeliverParkedLocked();
  AbstractLogger::FlushToFile();
}

void CachingLogger::Configure(const Properties& properties) {
  AbstractLogger::Configure(properties);
  // "Length" defaults to "100000"; for example "250" gives 250, while "-5" and "0" fall back to
  // kDefaultCapacity.
  const std::int64_t length = detail::ReadLeadingInteger(PropertyOr(properties, "Length", "100000"));
  std::lock_guard lock(mutex_);
  // 0 and text that is no number give the default; so do a negative or out-of-range length,
  // which would otherwise become an unsigned capacity of billions of slots.
  capacity_ = length >= 1 && length <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::uint32_t>(length)
                                                                                    : kDefaultCapacity;
  // Changing the capacity discards anything parked under the old ring layout.
  ResetCache();
}

}  // namespace Morvane::Quenly
