/*
 * Forwards every call to the wrapped I/O and writes one debug line per transfer. Text transfers
 * hand the text straight to the logger; byte transfers go through TraceBytes, which asks the
 * logger first, so FormatBytesForLog runs only for lines that will be kept. Writes log before
 * forwarding and reads log after, so an exception from the inner read leaves no response line.
 */
#include "driver/io/LoggingInstrumentIo.h"

#include <algorithm>

#include "driver/io/detail/ScpiNumbers.h"
#include "logging/ILogger.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

using Quenly::LogLevel;

LoggingInstrumentIo::LoggingInstrumentIo(std::shared_ptr<IScpiIo> inner, std::shared_ptr<Quenly::ILogger> logger,
                                         uint32_t traceArraySizeMax)
    : inner_(std::move(inner)), logger_(std::move(logger)), traceArraySizeMax_(traceArraySizeMax) {}

std::string LoggingInstrumentIo::ReadString() {
  std::string response = inner_->ReadString();
  logger_->Log(LogLevel::Debug, "  Response: %1%", response);
  return response;
}

std::vector<uint8_t> LoggingInstrumentIo::ReadBytes(int initialBufferSize) {
  std::vector<uint8_t> response = inner_->ReadBytes(initialBufferSize);
  TraceBytes("  Response Bytes: %1%", response);
  return response;
}

std::vector<uint8_t> LoggingInstrumentIo::ReadBytes() {
  std::vector<uint8_t> response = inner_->ReadBytes();
  TraceBytes("  Response Bytes: %1%", response);
  return response;
}

void LoggingInstrumentIo::WriteString(const std::string& text) {
  logger_->Log(LogLevel::Debug, "  Command: %1%", text);
  inner_->WriteString(text);
}

// Only the masked text reaches the log; the inner I/O still receives the real text.
void LoggingInstrumentIo::WriteMaskedString(const std::string& text, const std::string& masked) {
  logger_->Log(LogLevel::Debug, "  Command: %1%", masked);
  inner_->WriteMaskedString(text, masked);
}

// Logged first because the inner I/O gets the text by non-const reference and may change it.
void LoggingInstrumentIo::WriteAndTakeString(std::string& text) {
  logger_->Log(LogLevel::Debug, "  Command: %1%", text);
  inner_->WriteAndTakeString(text);
}

void LoggingInstrumentIo::WriteBytes(const std::vector<uint8_t>& data) {
  TraceBytes("  Command Bytes: %1%", data);
  inner_->WriteBytes(data);
}

void LoggingInstrumentIo::WriteDirectString(const std::string& text) {
  logger_->Log(LogLevel::Debug, "  Command: %1%", text);
  inner_->WriteDirectString(text);
}

void LoggingInstrumentIo::WriteDirectBytes(const std::vector<uint8_t>& data) {
  TraceBytes("  Command Bytes: %1%", data);
  inner_->WriteDirectBytes(data);
}

// The byte list is built only when the line will be kept: the result is the same either way.
void LoggingInstrumentIo::TraceBytes(const char* format, const std::vector<uint8_t>& data) const {
  if (logger_->IsEnabled(LogLevel::Debug)) logger_->Log(LogLevel::Debug, format, FormatBytesForLog(data));
}

std::string LoggingInstrumentIo::FormatBytesForLog(const std::vector<uint8_t>& data) const {
  if (data.empty()) return {};
  // The limit is taken as a signed 32-bit number: one of 2^31 or more lists no byte.
  const int64_t limit = static_cast<int32_t>(traceArraySizeMax_);
  const int64_t count = static_cast<int64_t>(data.size());
  // With a limit of 3 and 5 bytes, listed is 3; a negative limit lists none, and a limit above the
  // count lists every byte.
  const int64_t listed = std::clamp<int64_t>(limit, 0, count);
  std::string text;
  // Room for the count and its blank, each byte with its comma, and the trailing ",...".
  text.reserve(static_cast<std::size_t>(24 + 2 * listed + 4));
  detail::appendDecimal(text, count);
  text += ' ';
  for (int64_t i = 0; i < listed; ++i) {
    if (i != 0) text += ',';
    // Bytes go in as raw characters, not as numbers, so a newline or zero byte lands in the log
    // line as it is.
    text += static_cast<char>(data[static_cast<std::size_t>(i)]);
  }
  // Compared with the limit, not with listed: 5 bytes under limit 3 give "5 A,B,C,...", and under
  // limit 0 give "5 ,...".
  if (count > limit) text += ",...";
  return text;
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
