// The look of a raw socket's session at what the caller writes, for the identity queries that
// any instrument may answer and where every reading of the stream stands, over writes of 1 MB
// and 8 MB (2^20 bytes a MB; the second argument):
//   0: a list of values, then a query (every byte looked at for a separator);
//   1: the same values without the query (only looked at: no "?", quote or "#");
//   2: a block of random bytes, "?", ";" and newlines among them, then a query: an instrument
//      that rejects the block's unit reads the block's data as units, so every byte counts;
//   3: a string of text whose ";" separate nothing, then the identity query;
//   4: "DATA #9100000000;" and that header again and again: a block that claims 100,000,000
//      bytes, still open when the write ends, whose data is block headers;
//   5: a block of float32 sine samples (bench/SineSamples.h: one byte in 12 a "?"), then a query;
//   6: the same block with every data byte a "?";
//   7: a block of text, words with a ";" after every eighth and a newline after every 64th;
//   8: a block of a setup script (bench/BlockWrites.h: commands and queries, a query every 22
//      bytes);
//   9: a block of random bytes as in 2, with a "?" after every 32 to 64 of them: "?" close enough
//      together that the look classifies the bytes rather than finding each "?".
// TrackerOwedBy reads the write as the session does (after it has gone out, or before when it
// may pass the room); TrackerMayPassRoom is the look that decides which, before every write.
// "time_per_MB" is the time per 2^20 bytes written. MachineLookReference is memchr over a write
// of each size for a byte it does not hold: what one look at every byte costs the machine, from
// its caches (a 1 MB write) or beyond them (8 MB). The ...FromMemory forms read copies of the
// write in turn, 64 MB of them, more than the caches hold: both sizes then come from memory, so
// their times per MB differ only by the reading itself.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "bench/BlockWrites.h"
#include "bench/SineSamples.h"
#include "driver/io/internal/StepTracker.h"

namespace {

using Morvane::OstrelLibraries::ScpiIoSupport::StepTracker;

constexpr std::int64_t kMB = 1 << 20;

std::string Values(std::size_t size) {
  std::string message = "VOLT:LIST ";
  for (int value = 0; message.size() < size; ++value) message += std::to_string(value % 1000) + ',';
  message.pop_back();
  return message;
}

// Words with a "; " after every eighth, and with `lines` a newline after every 64th (text a caller
// keeps in a block: a file, a listing).
std::string Text(std::size_t size, bool lines) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += lines && i % 64 == 63 ? "words\n" : i % 8 == 7 ? "; " : "words ";
  text.resize(size);
  return text;
}

// Random bytes ("?", ";" and newlines among them), with `queries` a "?" after every 32 to 64.
std::string RandomBytes(std::size_t size, bool queries) {
  std::mt19937_64 random(7);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random());
  for (std::size_t at = 32 + random() % 33; queries && at < size; at += 32 + random() % 33) data[at] = '?';
  return data;
}

// The block's message as written, its newline included.
std::string BlockWrite(const std::string& data) { return Morvane::Bench::ArbBlockThenQuery(data) + '\n'; }

std::string Write(std::int64_t shape, std::size_t size) {
  switch (shape) {
    case 0: return Values(size) + ";*OPC?\n";
    case 1: return Values(size) + "\n";
    case 2: return BlockWrite(RandomBytes(size, false));
    case 3: return "DISP:TEXT '" + Text(size, false) + "';*IDN?\n";
    case 4: {
      std::string message = "DATA #9100000000;";
      while (message.size() < size) message += "#9100000000";
      return message;
    }
    case 5: return BlockWrite(Morvane::Bench::BigEndianSine<std::string>(size));
    case 6: return BlockWrite(std::string(size, '?'));
    case 7: return BlockWrite(Text(size, true));
    case 8: return BlockWrite(Morvane::Bench::SetupScript(size));
    default: return BlockWrite(RandomBytes(size, true));
  }
}

void PerMB(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  // An inverted rate: seconds per MB (printed with its prefix, "us" for microseconds).
  const double megabytes = static_cast<double>(state.iterations()) * static_cast<double>(bytes) / kMB;
  state.counters["time_per_MB"] = benchmark::Counter(megabytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs `look` over `message`, or from memory over copies of it in turn, 64 MB of them (more than
// the caches hold).
template <typename Look>
void Looks(benchmark::State& state, const std::string& message, bool fromMemory, Look look) {
  const auto footprint = static_cast<std::size_t>(Morvane::Bench::Size(64 * kMB, 64 << 10));
  const std::vector<std::string> copies(fromMemory ? std::max<std::size_t>(1, footprint / message.size()) : 1,
                                        message);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(look(copies[next]));
    next = next + 1 == copies.size() ? 0 : next + 1;
  }
  PerMB(state, message.size());
}

// The tracker's read of the write of the benchmark's shape and size, as the session reads it, or
// the look before it of whether it may pass the room.
void TrackerLooks(benchmark::State& state, bool fromMemory, bool mayPassRoom) {
  StepTracker tracker;
  tracker.SetIdentity("Morvane,Emulator,0,1.0");
  Looks(state, Write(state.range(0), static_cast<std::size_t>(state.range(1))), fromMemory,
        [&](const std::string& write) {
          return mayPassRoom ? tracker.MayPassRoom(write.data(), write.size())
                             : tracker.Read(write.data(), write.size()).over;
        });
}

void TrackerOwedBy(benchmark::State& state) { TrackerLooks(state, false, false); }
void TrackerOwedByFromMemory(benchmark::State& state) { TrackerLooks(state, true, false); }
void TrackerMayPassRoom(benchmark::State& state) { TrackerLooks(state, false, true); }

std::vector<std::int64_t> WriteSizes() {
  return {Morvane::Bench::Size(kMB, 4 << 10), Morvane::Bench::Size(8 * kMB, 8 << 10)};
}

void Shapes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"shape", "size"})
      ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), WriteSizes()})
      ->Unit(benchmark::kMicrosecond);
}

void MachineLooks(benchmark::State& state, bool fromMemory) {
  Looks(state, Values(static_cast<std::size_t>(state.range(0))), fromMemory,
        [](const std::string& write) { return std::memchr(write.data(), '\x01', write.size()); });
}

void MachineLookReference(benchmark::State& state) { MachineLooks(state, false); }
void MachineLookReferenceFromMemory(benchmark::State& state) { MachineLooks(state, true); }

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("size")->ArgsProduct({WriteSizes()})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(TrackerOwedBy)->Apply(Shapes);
BENCHMARK(TrackerOwedByFromMemory)->Apply(Shapes);
BENCHMARK(TrackerMayPassRoom)->Apply(Shapes);
BENCHMARK(MachineLookReference)->Apply(Sizes);
BENCHMARK(MachineLookReferenceFromMemory)->Apply(Sizes);

}  // namespace
