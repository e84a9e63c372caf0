#pragma once

// A logger for tests that keeps every accepted line as (level, rendered text), in order.
// Header-only: include it only from test programs that link OrvixApi.

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "logging/LogMessageFormat.h"
#include "logging/Logger.h"

namespace Morvane::Test {

class RecordingLogger final : public Quenly::AbstractLogger {
 public:
  explicit RecordingLogger(Quenly::LogLevel level = Quenly::LogLevel::All) { SetLevel(level); }

  std::vector<std::pair<Quenly::LogLevel, std::string>> lines;

  void LogEvent(std::unique_ptr<Quenly::AbstractLoggingEvent>& event) override {
    std::ostringstream text;
    Quenly::FormatLogMessage(text, event->GetMessage(), event->GetArgument());
    lines.emplace_back(event->GetLevel(), text.str());
    event.reset();
  }

  // The texts alone.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.second);
    return texts;
  }
};

}  // namespace Morvane::Test
