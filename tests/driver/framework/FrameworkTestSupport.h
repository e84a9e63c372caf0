#pragma once

// Helpers shared by the framework tests: a logger that records each line as level and text.

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "logging/Appender.h"
#include "logging/LogMessageFormat.h"
#include "logging/Logger.h"
#include "logging/LoggingEvent.h"

namespace Morvane::OstrelLibraries::FrameworkTest {

struct LoggedLine {
  Quenly::LogLevel level;
  std::string text;
  bool operator==(const LoggedLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LoggedLine& line) {
  return out << static_cast<int>(line.level) << " \"" << line.text << '"';
}

// Keeps the formatted text (message with its argument filled in) of every event.
class LineRecorder final : public Quenly::AbstractAppender {
 public:
  void Append(const std::shared_ptr<Quenly::AbstractLoggingEvent>& event) override {
    std::ostringstream text;
    Quenly::FormatLogMessage(text, event->GetMessage(), event->GetArgument());
    lines.push_back({event->GetLevel(), text.str()});
  }
  void SetProperty(const std::string&, const std::string&) override {}
  std::vector<LoggedLine> lines;
};

// A logger at level All that records into `recorder`.
struct RecordingLogger {
  RecordingLogger() : logger(std::make_shared<Quenly::Logger>()), recorder(std::make_shared<LineRecorder>()) {
    logger->SetLevel(Quenly::LogLevel::All);
    logger->AddAppender(recorder);
  }
  std::vector<LoggedLine>& Lines() { return recorder->lines; }

  std::shared_ptr<Quenly::Logger> logger;
  std::shared_ptr<LineRecorder> recorder;
};

}  // namespace Morvane::OstrelLibraries::FrameworkTest
