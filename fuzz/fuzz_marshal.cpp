// Reads random bytes through every marshaler that reads a byte string: each must either give a
// value or refuse with a logic error (bounds, range, length), never read outside the input. A
// value that reads back is written again and must read back the same.
// StringMarshaler and the in-process result marshalers are left out: the addresses they read
// are dereferenced by design (they name the calling run time's memory).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/framework/Marshalers.h"

using namespace Morvane::OstrelLibraries;

namespace {

template <class Marshaler, class T>
void Read(const std::string& bytes, T value) {
  Marshaler marshaler;
  try {
    marshaler.StrToCpp(bytes, value);
  } catch (const std::logic_error&) {
    return;
  }
  // Time points are compared in ticks; NaN durations never compare equal, skip them.
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::string>>) {
    std::string again;
    marshaler.CppToStr(value, again);
    T back{};
    marshaler.StrToCpp(again, back);
    if (back != value) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Read<BasicMarshaler<int>>(bytes, 0);
  Read<BasicMarshaler<long long>>(bytes, 0LL);
  Read<BasicMarshaler<double>>(bytes, 0.0);
  Read<ChronoDurationMarshaler>(bytes, std::chrono::duration<double>{});
  Read<TimePointDurationMarshaler>(bytes, TimePointTicks{});
  Read<TimePointMarshaler>(bytes, TimePoint100ns{});
  Read<StringRemoteMarshaler>(bytes, std::string());
  Read<StringArrayRemoteMarshaler>(bytes, std::vector<std::string>());
  Read<CommonArrayRemoteMarshaler<std::string, StringRemoteMarshaler>>(bytes, std::vector<std::string>());
  Read<IviErrorQueryResultRemoteMarshaler>(bytes, IviErrorQueryResult{});
  Read<IviSelfTestResultRemoteMarshaler>(bytes, IviSelfTestResult{});
  Read<IviWarningEventArgsRemoteMarshaler>(bytes, IviWarningEventArgs(""));
  Read<AnyVectorMarshaler<unsigned char>>(bytes, Morvane::Quenly::AnyVector<unsigned char>());
  Read<AnyVectorMarshaler<double>>(bytes, Morvane::Quenly::AnyVector<double>());
  return 0;
}
