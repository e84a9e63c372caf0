#include "driver/features/services/ServiceNodes.h"

#include <stdexcept>

#include "logging/Layout.h"
#include "logging/detail/PrivateFile.h"

// The tracing switch: moves the driver logger's threshold between a chosen level and Off, names
// the trace file, appends the kept trace to it on request and adds the caller's own lines.
// Tracing is on exactly when the threshold is not Off; no flag is kept.

namespace Morvane::Orvix {

using Quenly::LogLevel;

namespace {
constexpr const char* kNode = "SystemTracing";
}  // namespace

bool OrvixSystemTracingImpl::IsOn() const {
  const auto logger = Mutable(*this).GetLogger();
  return logger && logger->GetLevel() != LogLevel::Off;
}

// Appends a line end, the header line and the kept trace (then the flush-request entry) to
// the file, opened for appending, created with mode 0600, never through a symbolic link.
// std::runtime_error "Unable to open trace file '<name>'" keeps the entries in memory;
// "Unable to write trace file '<name>'" when writing or closing failed (the entries are gone).
void OrvixSystemTracingImpl::Flush() {
  TraceCall(kNode, "Flush");
  Quenly::detail::PrivateOutputFile file;
  if (!file.Open(fileName, true)) throw std::runtime_error("Unable to open trace file '" + fileName + "'");
  std::ostream& out = file.Stream();
  out << '\n' << Quenly::RegLayout::kTraceHeader << '\n';
  if (const auto logger = GetLogger()) logger->FlushTo(out);
  if (!file.Close()) throw std::runtime_error("Unable to write trace file '" + fileName + "'");
}

// While on: one entry at the current threshold, "SystemTracing.Write(message)\n<text>".
void OrvixSystemTracingImpl::Write(const std::string& text) {
  const auto logger = GetLogger();
  if (!logger) return;
  const LogLevel threshold = logger->GetLevel();
  if (threshold == LogLevel::Off) return;
  logger->Log(threshold, "SystemTracing.Write(message)\n" + text);
}

bool OrvixSystemTracingImpl::GetEnabled() const {
  auto& self = Mutable(*this);
  self.TraceCall(kNode, "GetEnabled");
  const bool on = IsOn();
  const auto logger = self.GetLogger();
  if (logger && logger->IsEnabled(LogLevel::Info))
    logger->Log(LogLevel::Info, on ? "  Returned: true" : "  Returned: false");
  return on;
}

// Off: a flush first when on (a failed flush passes on and leaves tracing on). On: the stored
// level becomes the threshold.
void OrvixSystemTracingImpl::SetEnabled(bool value) {
  TraceCall(kNode, OperationName("Set", "Enabled"), "value", value);
  const auto logger = GetLogger();
  if (!logger) return;
  if (value) {
    logger->SetLevel(static_cast<LogLevel>(level));
    return;
  }
  if (IsOn()) Flush();
  logger->SetLevel(LogLevel::Off);
}

std::string OrvixSystemTracingImpl::GetFileName() {
  TraceCall(kNode, "GetFileName");
  return Returned("value", fileName);
}

// Stored as given, neither checked nor opened.
void OrvixSystemTracingImpl::SetFileName(const std::string& value) {
  fileName = value;
  TraceCall(kNode, OperationName("Set", "FileName"), "value", value);
}

// The stored level (also while off), traced only while on.
TracingLevel OrvixSystemTracingImpl::GetLevel() {
  if (!IsOn()) return level;
  TraceCall(kNode, "GetLevel");
  return Returned("value", level);
}

// Stored; the threshold moves only while tracing is on.
void OrvixSystemTracingImpl::SetLevel(TracingLevel value) {
  level = value;
  if (!IsOn()) return;
  TraceCall(kNode, OperationName("Set", "Level"), "value", value);
  GetLogger()->SetLevel(static_cast<LogLevel>(value));
}

}  // namespace Morvane::Orvix
