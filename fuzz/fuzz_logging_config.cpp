// Feeds arbitrary configuration text to the logging configuration reader: long lines, NUL bytes,
// odd separators. The reader must never crash nor throw; bad lines only produce its messages.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "logging/Appender.h"
#include "logging/Layout.h"
#include "logging/LogManager.h"

using namespace Morvane::Quenly;

namespace {

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

// Fuzzed text must not name files to truncate or hosts to resolve: the file and UDP appender
// names make memory appenders instead (a name registered first keeps its factory).
bool Prepare() {
  static NullBuffer discard;
  std::cerr.rdbuf(&discard);
  const ClassFactory memory = [] { return MakeFactoryResult<IAppender>(std::make_shared<MemoryAppender>()); };
  LogManager::RegisterClass("FileAppender", memory);
  LogManager::RegisterClass("UdpAppender", memory);
  RegLayout::Register();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = Prepare();
  (void)prepared;
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  LogManager::ParseConfiguration(input);
  return 0;
}
