#pragma once

// Wraps another instrument I/O and traces each command and each response at level 40, one line
// per transfer, so that the trace shows under each traced driver call the exact text that went
// to the instrument and came back. The logger's level decides whether a line is kept; the
// wrapper always forwards. Time-outs, clears, closing, service requests and the calls that keep
// queries and answers in step pass untraced.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/io/ScpiIo.h"

namespace Morvane::Quenly {
class ILogger;
}

namespace Morvane::OstrelLibraries::ScpiIoSupport {

class ORVIX_API LoggingInstrumentIo final : public IScpiIo {
 public:
  // traceArraySizeMax: the most bytes listed in one byte-transfer line.
  LoggingInstrumentIo(std::shared_ptr<IScpiIo> inner, std::shared_ptr<Quenly::ILogger> logger,
                      uint32_t traceArraySizeMax);

  ResourceInfo GetResourceInfo() override { return inner_->GetResourceInfo(); }
  void SetTimeout(int timeoutMs) override { inner_->SetTimeout(timeoutMs); }
  int GetTimeout() override { return inner_->GetTimeout(); }
  // "  Response: %1%" after the read.
  std::string ReadString() override;
  // "  Response Bytes: %1%" after the read.
  std::vector<uint8_t> ReadBytes(int initialBufferSize) override;
  std::vector<uint8_t> ReadBytes() override;
  // "  Command: %1%" before the write, so a failed write still shows what was tried.
  void WriteString(const std::string& text) override;
  // "  Command: %1%" with the masked text; the inner I/O gets both.
  void WriteMaskedString(const std::string& text, const std::string& masked) override;
  // "  Command: %1%" before the write; the inner I/O is handed the text.
  void WriteAndTakeString(std::string& text) override;
  // "  Command Bytes: %1%" before the write.
  void WriteBytes(const std::vector<uint8_t>& data) override;
  // Traced as WriteString and WriteBytes.
  void WriteDirectString(const std::string& text) override;
  void WriteDirectBytes(const std::vector<uint8_t>& data) override;
  void Clear() override { inner_->Clear(); }
  void Close() override { inner_->Close(); }
  void EnableSrqEvent() override { inner_->EnableSrqEvent(); }
  void DisableSrqEvent() override { inner_->DisableSrqEvent(); }
  bool IsSrqEventEnabled() override { return inner_->IsSrqEventEnabled(); }
  void InstallSrqHandler(std::shared_ptr<void> instance, SrqHandler handler) override {
    inner_->InstallSrqHandler(std::move(instance), handler);
  }
  void UninstallSrqHandler(void* instance, SrqHandler handler) override {
    inner_->UninstallSrqHandler(instance, handler);
  }
  int ReadStatusByte() override { return inner_->ReadStatusByte(); }
  int SafeReadStatusByte() override { return inner_->SafeReadStatusByte(); }
  bool IsIeee4882Protocol() override { return inner_->IsIeee4882Protocol(); }
  uint32_t GetSessionHandle() override { return inner_->GetSessionHandle(); }
  bool IsOpen() override { return inner_->IsOpen(); }
  void SetIdentityResponse(const std::string& response) override { inner_->SetIdentityResponse(response); }
  void MarkOutOfStep() override { inner_->MarkOutOfStep(); }
  void ClearIdle() override { inner_->ClearIdle(); }

 private:
  // "3 A,B,C": the count, a blank, then at most traceArraySizeMax bytes as characters joined by
  // ","; ",..." when some were left out. Empty data gives empty text.
  std::string FormatBytesForLog(const std::vector<uint8_t>& data) const;
  void TraceBytes(const char* format, const std::vector<uint8_t>& data) const;

  std::shared_ptr<IScpiIo> inner_;
  std::shared_ptr<Quenly::ILogger> logger_;
  uint32_t traceArraySizeMax_;
};

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
