// The look of a raw socket's session at what the caller writes, for the identity queries that
// any instrument may answer and where every reading of the stream stands, over 1 MB writes:
//   0: a list of values, then a query (every byte looked at for a separator);
//   1: the same values without the query (only looked at: no "?", quote or "#");
//   2: a block of random bytes, "?", ";" and newlines among them, then a query: an instrument
//      that rejects the block's unit reads the block's data as units, so every byte counts;
//   3: a string of text whose ";" separate nothing, then the identity query.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "bench/BenchSize.h"
#include "driver/io/internal/StepTracker.h"

namespace {

using Morvane::OstrelLibraries::ScpiIoSupport::StepTracker;

const std::size_t kMessageBytes = static_cast<std::size_t>(Morvane::Bench::Size(1 << 20, 4 << 10));

std::string Values() {
  std::string message = "VOLT:LIST ";
  for (int value = 0; message.size() < kMessageBytes; ++value) message += std::to_string(value % 1000) + ',';
  message.pop_back();
  return message;
}

std::string Write(std::int64_t shape) {
  switch (shape) {
    case 0: return Values() + ";*OPC?\n";
    case 1: return Values() + "\n";
    case 2: {
      std::mt19937_64 random(7);
      std::string data(kMessageBytes, '\0');
      for (char& c : data) c = static_cast<char>(random());
      const std::string length = std::to_string(data.size());
      return "DATA:ARB w,#" + std::to_string(length.size()) + length + data + ";*OPC?\n";
    }
    default: {
      std::string text;
      for (std::size_t i = 0; text.size() < kMessageBytes; ++i) text += i % 8 == 7 ? "; " : "words ";
      return "DISP:TEXT '" + text + "';*IDN?\n";
    }
  }
}

void TrackerOwedBy(benchmark::State& state) {
  StepTracker tracker;
  tracker.SetIdentity("Morvane,Emulator,0,1.0");
  const std::string message = Write(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(tracker.Read(message.data(), message.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}
BENCHMARK(TrackerOwedBy)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
