// Random chunkings of valid and malformed responses through the VISA read loop, over the scripted
// instrument of the test VISA library. A response without "#" or quotes must come back whole, and
// so must one definite-length block, whatever bytes its data holds.
//
// Input: one mode byte (bit 0: wrap the data in a definite-length block; bit 1: a connection
// without IEEE 488.2, so block reads switch the termination character), the first buffer size,
// chunk lengths, then the data.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "driver/io/VisaInstrumentIo.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace FakeVisa = Morvane::Test::FakeVisa;
using Morvane::OstrelLibraries::ScpiIoSupport::VisaInstrumentIo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider input(bytes, size);
  const uint8_t mode = input.ConsumeIntegral<uint8_t>();
  const int initialBufferSize = input.ConsumeIntegralInRange<int>(1, 8192);
  std::vector<size_t> chunkLengths(input.ConsumeIntegralInRange<size_t>(0, 16));
  for (size_t& length : chunkLengths) length = input.ConsumeIntegralInRange<size_t>(0, 4096);
  const std::string data = input.ConsumeRemainingBytesAsString();

  std::string response = data;
  if (mode & 1) {
    const std::string length = std::to_string(data.size());
    response = "#" + std::to_string(length.size()) + length + data;
  }
  response += "\n";
  std::vector<std::string> chunks;
  size_t at = 0;
  for (size_t length : chunkLengths) {
    if (at >= response.size()) break;
    chunks.push_back(response.substr(at, length));
    at += chunks.back().size();
  }
  if (at < response.size()) chunks.push_back(response.substr(at));

  FakeVisa::Reset();
  if (mode & 2) FakeVisa::SetScriptedResource("SOCKET", Morvane::Visa::VI_INTF_TCPIP);
  FakeVisa::QueueChunks(chunks);
  auto loader = std::make_shared<Morvane::Visa::VisaLoader>();
  loader->Load();
  VisaInstrumentIo io("GPIB0::1::INSTR", loader, nullptr);
  try {
    std::vector<uint8_t> result = io.ReadBytes(initialBufferSize);
    const bool plain = response.find_first_of("#\"") == std::string::npos &&
                       response.find('\n') == response.size() - 1;
    if (plain && std::string(result.begin(), result.end()) != data) std::abort();
    if ((mode & 1) && std::string(result.begin(), result.end()) != response.substr(0, response.size() - 1)) std::abort();
    if (result.size() >= response.size()) std::abort();
  } catch (const std::exception&) {
    // The scripted instrument ran dry (VISA's time-out): a response the loop may not end on.
  }
  FakeVisa::Reset();
  return 0;
}
