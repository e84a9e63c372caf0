/*
 * Formats one event as one text line for appenders: RegLayout writes the level, seconds since the
 * first event it formatted, the gap since the previous event, then the message, while SimpleLayout
 * writes the bracketed level and the message. Both take one of three message paths. With no
 * message the argument is written alone. A text message is expanded with the argument through
 * FormatLogMessage. Any other message goes to a renderer registered with LogManager, else to
 * WriteLogValue.
 */
#include "logging/Layout.h"

#include <iomanip>
#include <locale>
#include <ostream>
#include <stdexcept>

#include "logging/IRenderer.h"
#include "logging/LogManager.h"
#include "logging/LogMessageFormat.h"

namespace Morvane::Quenly {
namespace {

bool IsTextType(const std::type_info& type) {
  return type == typeid(std::string) || type == typeid(const char*) || type == typeid(char*);
}

// How the delta column shows d seconds: the first row with d below its limit.
struct DeltaRow {
  double limit;
  double scale;
  int precision;
  const char* unit;
};
// Rows must stay in ascending limit order, because DeltaRowFor returns the first match; for
// example 0.0025 s fails 0.000001 and 0.001, passes 1, and prints 0.0025 × 1000 as "2.5 mS".
constexpr DeltaRow kDeltaRows[] = {
    {0.000001, 1e9, 0, " nS "}, {0.001, 1e6, 1, " uS "}, {1, 1000, 1, " mS "},
    {10, 1, 3, " s "},          {100, 1, 2, " s  "},     {1000, 1, 1, " s  "},
};
// Used for deltas of 1000 s or more, printed as whole seconds.
constexpr DeltaRow kLongDelta{0, 1, 0, " s  "};

const DeltaRow& DeltaRowFor(double seconds) {
  for (const DeltaRow& row : kDeltaRows) {
    if (seconds < row.limit) return row;
  }
  return kLongDelta;
}

}  // namespace

ILayout::~ILayout() = default;

AbstractLayout::~AbstractLayout() = default;

void AbstractLayout::Configure(const Properties& properties) {
  name_ = PropertyOr(properties, "Name", "Unnamed Layout");
}

// The classic locale keeps the decimal point and digit grouping of the time columns independent of
// the global locale.
RegLayout::RegLayout() { timeText_.imbue(std::locale::classic()); }
RegLayout::~RegLayout() = default;

void RegLayout::Register() { LogManager::RegisterClass("RegLayout", &RegLayout::Create); }

FactoryResult RegLayout::Create() { return MakeFactoryResult<ILayout>(std::make_shared<RegLayout>()); }

std::string RegLayout::FormatTime(std::int64_t timeStamp, char separator) {
  // The stream is reused on every call, so its text and error flags are reset first; Format's lock
  // guards it.
  timeText_.str(std::string());
  timeText_.clear();
  // Timestamps are nanoseconds: an event 5,000,000,000 ns after the first shows "5.000000 s".
  const double elapsed = static_cast<double>(timeStamp - firstTime_) * 1e-9;
  timeText_ << std::fixed << std::setprecision(6) << std::setw(10) << std::right << elapsed << " s " << separator;

  double delta = static_cast<double>(timeStamp - previousTime_) * 1e-9;
  // An event older than the previous one shows a zero gap instead of a negative one.
  if (delta < 0.0) delta = 0.0;
  previousTime_ = timeStamp;
  const DeltaRow& row = DeltaRowFor(delta);
  timeText_ << std::setprecision(row.precision) << std::setw(7) << delta * row.scale << row.unit;
  return timeText_.str();
}

void RegLayout::Format(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event, char separator) {
  if (!event) throw std::runtime_error("ArgumentNullException: logEvent");
  // Held for the whole line, so that the two baselines and the time buffer stay consistent when
  // several appenders share this layout.
  std::lock_guard lock(mutex_);
  // The first event seeds both baselines, so it shows 0.000000 s and 0 nS.
  if (firstTime_ == kUnset) firstTime_ = previousTime_ = event->GetTimestamp();

  out << std::setw(7) << event->GetLevel();
  // Makes sure no width from the level column applies to the separator or time text that follow.
  out.width(0);
  out << separator << '-' << separator << FormatTime(event->GetTimestamp(), separator) << separator;

  const LogValueRef message = event->GetMessage();
  if (!message.pointer) {
    WriteLogValue(out, event->GetArgument());
  } else if (IsTextType(*message.type)) {
    FormatLogMessage(out, message, event->GetArgument());
  } else {
    std::shared_ptr<IRenderer> renderer;
    out << separator << ' ';
    // The renderer is looked up by the argument's type and given both message and argument, unlike
    // SimpleLayout, which looks up the message's type.
    if (LogManager::FindRenderer(event->GetArgumentType(), renderer)) {
      out << renderer->Render(message, event->GetArgument());
    } else {
      WriteLogValue(out, message);
    }
  }
  // std::endl also flushes `out` after each line.
  out << std::endl;
}

void SimpleLayout::Format(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event, char separator) {
  if (!event) {
    out << "Error: logEvent==nullptr" << std::endl;
    return;
  }
  out << '[' << event->GetLevel() << ']' << separator << '-' << separator;
  const LogValueRef message = event->GetMessage();
  if (!message.pointer) {
    WriteLogValue(out, event->GetArgument());
  } else if (IsTextType(event->GetMessageType())) {
    FormatLogMessage(out, message, event->GetArgument());
  } else {
    std::shared_ptr<IRenderer> renderer;
    // Only the message is rendered here; the argument does not appear on this path.
    if (LogManager::FindRenderer(event->GetMessageType(), renderer)) {
      out << renderer->Render(message);
    } else {
      WriteLogValue(out, message);
    }
  }
  out << std::endl;
}

}  // namespace Morvane::Quenly
