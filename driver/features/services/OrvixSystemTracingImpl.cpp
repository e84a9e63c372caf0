#include "driver/features/services/OrvixSystemTracingImpl.h"

#include <stdexcept>

#include "logging/Layout.h"
#include "logging/detail/PrivateFile.h"

namespace Morvane::Orvix {

using Quenly::LogLevel;

namespace {
constexpr const char* kNode = "SystemTracing";
}  // namespace

OrvixSystemTracingImpl::~OrvixSystemTracingImpl() = default;

bool OrvixSystemTracingImpl::IsOn() const {
  const auto logger = Mutable(*this).GetLogger();
  return logger && logger->GetLevel() != LogLevel::Off;
}

void OrvixSystemTracingImpl::Flush() {
  TraceCall(kNode, "Flush");
  Quenly::detail::PrivateOutputFile file;
  if (!file.Open(fileName, true)) throw std::runtime_error("Unable to open trace file '" + fileName + "'");
  std::ostream& out = file.Stream();
  out << '\n' << Quenly::RegLayout::kTraceHeader << '\n';
  if (const auto logger = GetLogger()) logger->FlushTo(out);
  if (!file.Close()) throw std::runtime_error("Unable to write trace file '" + fileName + "'");
}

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

void OrvixSystemTracingImpl::SetFileName(const std::string& value) {
  fileName = value;
  TraceCall(kNode, OperationName("Set", "FileName"), "value", value);
}

TracingLevel OrvixSystemTracingImpl::GetLevel() {
  if (!IsOn()) return level;
  TraceCall(kNode, "GetLevel");
  return Returned("value", level);
}

void OrvixSystemTracingImpl::SetLevel(TracingLevel value) {
  level = value;
  if (!IsOn()) return;
  TraceCall(kNode, OperationName("Set", "Level"), "value", value);
  GetLogger()->SetLevel(static_cast<LogLevel>(value));
}

}  // namespace Morvane::Orvix
