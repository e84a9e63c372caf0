#pragma once

// An instrument I/O for tests that need the exact text a driver call sends: every write is
// recorded, and reads answer from a queue of prepared responses (empty text once it runs out).
// Header-only: include it only from test programs that link OrvixApi.

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/ScpiIo.h"

namespace Morvane::Test {

class RecordingScpiIo : public OstrelLibraries::ScpiIoSupport::IScpiIo {
 public:
  std::vector<std::string> written;        // WriteString, WriteAndTakeString and WriteBytes, in order
  int taken = 0;                           // texts WriteAndTakeString took over
  std::deque<std::string> responses;       // answers of the next reads
  int timeoutMs = 0;
  bool failWrites = false;                 // writes of text throw std::runtime_error "write failed"
  int unusableReplies = 0;                 // MarkOutOfStep calls

  OstrelLibraries::ScpiIoSupport::ResourceInfo GetResourceInfo() override { return {}; }
  void SetTimeout(int ms) override { timeoutMs = ms; }
  int GetTimeout() override { return timeoutMs; }
  std::string ReadString() override {
    if (responses.empty()) return {};
    std::string response = std::move(responses.front());
    responses.pop_front();
    return response;
  }
  std::vector<uint8_t> ReadBytes(int) override {
    const std::string response = ReadString();
    return {response.begin(), response.end()};
  }
  std::vector<uint8_t> ReadBytes() override { return ReadBytes(4096); }
  void WriteString(const std::string& text) override {
    if (failWrites) throw std::runtime_error("write failed");
    written.push_back(text);
  }
  // Takes the text over, as the simulation does.
  void WriteAndTakeString(std::string& text) override {
    if (failWrites) throw std::runtime_error("write failed");
    written.push_back(std::move(text));
    text.clear();
    ++taken;
  }
  void WriteBytes(const std::vector<uint8_t>& data) override { written.emplace_back(data.begin(), data.end()); }
  void Clear() override {}
  void Close() override {}
  void EnableSrqEvent() override {}
  void DisableSrqEvent() override {}
  bool IsSrqEventEnabled() override { return false; }
  void InstallSrqHandler(std::shared_ptr<void>, OstrelLibraries::ScpiIoSupport::SrqHandler) override {}
  void UninstallSrqHandler(void*, OstrelLibraries::ScpiIoSupport::SrqHandler) override {}
  int ReadStatusByte() override { return 0; }
  int SafeReadStatusByte() override { return 0; }
  bool IsIeee4882Protocol() override { return true; }
  uint32_t GetSessionHandle() override { return 0; }
  bool IsOpen() override { return true; }
  void MarkOutOfStep() override { ++unusableReplies; }
};

}  // namespace Morvane::Test
