#pragma once

#include <cstdint>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>

#include "driver/OrvixApiExport.h"
#include "logging/ClassFactory.h"
#include "logging/ILayout.h"

namespace Morvane::Quenly {

// A layout with a name: "Name" of its configuration entry, else "Unnamed Layout".
class ORVIX_API AbstractLayout : public ILayout {
 public:
  ~AbstractLayout() override;
  void Configure(const Properties& properties) override;
  const std::string& GetName() const { return name_; }

 private:
  std::string name_;
};

// The driver's trace line: level (7 columns, right-aligned), elapsed seconds since the first
// event this layout formatted, time since the previous one, message. With a blank separator:
//   "   Info -   0.000000 s        0 nS  message text"
//   "  Debug -   5.000000 s    3.000 s  message text"
// One instance may serve several appenders (the registry hands the same layout to each), so
// Format takes a lock of its own around the time columns it keeps.
class ORVIX_API RegLayout final : public AbstractLayout {
 public:
  RegLayout();
  ~RegLayout() override;

  // A null event throws std::runtime_error "ArgumentNullException: logEvent".
  void Format(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event, char separator) override;

  // Registers the class name "RegLayout" (a registered one is kept).
  static void Register();
  static FactoryResult Create();

  // The column titles written ahead of RegLayout lines in a trace file.
  static constexpr const char* kTraceHeader = "  Level     TimeStamp    DeltaTime    Message";

 private:
  std::string FormatTime(std::int64_t timeStamp, char separator);

  static constexpr std::int64_t kUnset = std::numeric_limits<std::int64_t>::min();
  std::int64_t previousTime_ = kUnset;
  std::int64_t firstTime_ = kUnset;
  std::ostringstream timeText_;
  std::mutex mutex_;
};

// "[Info] - message text". A null event writes "Error: logEvent==nullptr".
class ORVIX_API SimpleLayout final : public AbstractLayout {
 public:
  void Format(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event, char separator) override;
};

}  // namespace Morvane::Quenly
