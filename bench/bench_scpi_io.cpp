// SCPI text and definite-length blocks: number formatting and parsing, block encoding and
// decoding of large arrays, and a whole formatted command sent to the simulated instrument.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "driver/framework/AnyVector.h"
#include "driver/io/DefiniteLengthBlock.h"
#include "driver/io/ParserFormatters.h"
#include "driver/io/ScpiFormattedIo.h"
#include "driver/io/ScpiIoSupport.h"
#include "driver/io/SimulationInstrumentIo.h"
#include "logging/Logger.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;

namespace {

// Keep freed blocks in the process between iterations: on virtual machines a first touch of
// fresh pages can cost tens of microseconds per page and would swamp what is measured here.
// (BM_FreshPages16MB shows that cost on the machine at hand.)
const bool kKeepHeap = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

const std::size_t k16MB = static_cast<std::size_t>(Morvane::Bench::Size(16 << 20, 64 << 10));
const std::size_t k1MDoubles = static_cast<std::size_t>(Morvane::Bench::Size(1 << 20, 8 << 10));

template <class T>
std::vector<T> RandomValues(std::size_t count) {
  std::mt19937_64 random(42);
  std::vector<T> values(count);
  for (auto& value : values) {
    if constexpr (std::is_same_v<T, unsigned char>) value = static_cast<unsigned char>(random());
    else value = std::uniform_real_distribution<T>(-1e6, 1e6)(random);
  }
  return values;
}

void BM_FormatDouble(benchmark::State& state) {
  const std::vector<double> values = {1000.0, 0.5, 2.0 / 3.0, 123.456, 1e-20, 2.5e9, -1e6, 12345.678};
  DoubleParserFormatter codec;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(codec.Format(values[i++ % values.size()]));
}
BENCHMARK(BM_FormatDouble);

void BM_ParseDouble(benchmark::State& state) {
  const std::string response = "+1.00000000000000E+03";
  DoubleParserFormatter codec;
  for (auto _ : state) {
    std::string text = response;
    benchmark::DoNotOptimize(codec.Parse(text));
  }
}
BENCHMARK(BM_ParseDouble);

void BM_FormatDoubleList(benchmark::State& state) {
  const auto values = RandomValues<double>(1000);
  CommaSeparatedListParserFormatter<double> codec;
  for (auto _ : state) benchmark::DoNotOptimize(codec.Format(values));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_FormatDoubleList);

// Format takes its vector by value: the copy of the caller's array is part of the cost.
template <class T>
void BM_BlockEncode(benchmark::State& state) {
  const auto values = RandomValues<T>(static_cast<std::size_t>(state.range(0)));
  Block1DBigEndianParserFormater<T> codec;
  for (auto _ : state) benchmark::DoNotOptimize(codec.Format(values));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * values.size() * sizeof(T)));
}
BENCHMARK_TEMPLATE(BM_BlockEncode, unsigned char)->Arg(k16MB)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BlockEncode, double)->Arg(k1MDoubles)->Unit(benchmark::kMillisecond);

template <class T>
void BM_BlockDecode(benchmark::State& state) {
  Block1DBigEndianParserFormater<T> codec;
  const std::string block = codec.Format(RandomValues<T>(static_cast<std::size_t>(state.range(0))));
  std::string text;
  for (auto _ : state) {
    state.PauseTiming();
    text = block;
    state.ResumeTiming();
    benchmark::DoNotOptimize(codec.Parse(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}
BENCHMARK_TEMPLATE(BM_BlockDecode, unsigned char)->Arg(k16MB)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BlockDecode, double)->Arg(k1MDoubles)->Unit(benchmark::kMillisecond);

// A typical setting: template with a channel placeholder, two arguments, one write, through
// the session's chain with tracing off (the logger at Off, as without the Trace option).
void BM_SimulatedSetCommand(benchmark::State& state) {
  auto logger = std::make_shared<Morvane::Quenly::Logger>();
  logger->SetLevel(Morvane::Quenly::LogLevel::Off);
  ScpiIoSupport support("SIM", ScpiIoSettings(true, 2000, logger, 100));
  ScpiFormattedIo& command = *support.GetFormattedIo();
  for (auto _ : state) {
    command.SetCommand("SOUR{0}:FREQ");
    command.AddArgument(2LL);
    command.AddArgument(1234.5);
    command.SendCommand();
  }
}
BENCHMARK(BM_SimulatedSetCommand);

// A 16 MB waveform block through the command object into the simulation.
void BM_SimulatedBlockWrite(benchmark::State& state) {
  ScpiFormattedIo command(std::make_shared<SimulationInstrumentIo>(), ScpiIoSettings(true, 2000, nullptr, 100));
  auto values = RandomValues<unsigned char>(k16MB);
  const Morvane::Quenly::AnyVector<unsigned char> waveform(values);
  for (auto _ : state) {
    command.SetCommand("DATA:ARB");
    command.AddArgument("wave");
    command.AddArgument(waveform);
    command.SendCommand();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k16MB));
}
BENCHMARK(BM_SimulatedBlockWrite)->Unit(benchmark::kMillisecond);

// What one 16 MB buffer costs when its pages come fresh from the system.
void BM_FreshPages16MB(benchmark::State& state) {
  for (auto _ : state) {
    void* pages = mmap(nullptr, k16MB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    std::memset(pages, 1, k16MB);
    benchmark::ClobberMemory();
    munmap(pages, k16MB);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k16MB));
}
BENCHMARK(BM_FreshPages16MB)->Unit(benchmark::kMillisecond);

}  // namespace
