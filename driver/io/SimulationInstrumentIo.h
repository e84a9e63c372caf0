#pragma once

// I/O without an instrument: each setting command is remembered under its header, and each
// query is answered with the value last set under the same header, or with empty text when
// none was. Headers match exactly as written (no SCPI abbreviation rules). The typed readers
// of the command object decide what an empty answer means.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/io/ScpiIo.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

class ORVIX_API SimulationInstrumentIo final : public IScpiIo {
 public:
  ResourceInfo GetResourceInfo() override { return {}; }
  void SetTimeout(int timeoutMs) override { timeout_ = static_cast<uint32_t>(timeoutMs); }
  int GetTimeout() override { return static_cast<int>(timeout_); }
  // The answers to the queued queries joined by ";"; the queue is emptied.
  std::string ReadString() override;
  // n bytes of "0"; a negative n throws std::length_error.
  std::vector<uint8_t> ReadBytes(int initialBufferSize) override;
  std::vector<uint8_t> ReadBytes() override { return ReadBytes(kDefaultReadBufferSize); }
  // Splits the message at ";" into commands: "HDR?" queues a query, "HDR value" stores value.
  // A definite-length block inside a command is stored byte for byte.
  void WriteString(const std::string& text) override;
  // Stores the masked text: a secret never comes back in an answer.
  void WriteMaskedString(const std::string&, const std::string& masked) override { WriteString(masked); }
  // As WriteString; a message of one command is taken over, and the value it sets stays in it,
  // so that a waveform block is neither copied nor moved.
  void WriteAndTakeString(std::string& text) override;
  void WriteBytes(const std::vector<uint8_t>&) override {}
  void Clear() override;
  void Close() override { Clear(); }
  void EnableSrqEvent() override {}
  void DisableSrqEvent() override {}
  bool IsSrqEventEnabled() override { return false; }
  void InstallSrqHandler(std::shared_ptr<void>, SrqHandler) override {}
  void UninstallSrqHandler(void*, SrqHandler) override {}
  int ReadStatusByte() override { return 0; }
  int SafeReadStatusByte() override { return 0; }
  bool IsIeee4882Protocol() override { return true; }
  uint32_t GetSessionHandle() override { return 0; }
  bool IsOpen() override { return false; }

 private:
  // The command in command[begin, size()); the characters before opaqueEnd end in block data.
  void Execute(std::string command, std::size_t begin, std::size_t opaqueEnd);

  // A value set: the end of the text of the command that set it.
  struct StoredValue {
    std::string command;
    std::size_t begin;
    std::string_view View() const { return std::string_view(command).substr(begin); }
  };

  uint32_t timeout_ = 0;
  std::map<std::string, StoredValue> values_;  // byte-wise ordered, case-sensitive
  std::vector<std::string> pendingQueries_;
};

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
