// A waveform download through the public handle into a discarding I/O, tracing off: the trace
// step (skipped), the gate, "FORM:BORD NORM" and the command with the block, built in one
// command text. Compared with one memcpy of the same bytes into a buffer allocated afresh each
// iteration (the download allocates its command text afresh too). The memory manager reports
// the peak heap of the call (max_bytes_used), counted by this program's global operator new.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "driver/api/Handles.h"
#include "driver/features/arb/ArbNodes.h"
#include "driver/framework/OrvixZad.h"
#include "driver/framework/DriverNode.h"
#include "tests/support/RecordingScpiIo.h"
#include "tests/support/StandInRoot.h"

// ---- heap bytes in use, by usable block size ----

namespace {

std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};
std::atomic<long long> heapAllocations{0};

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const long long now = heapInUse += static_cast<long long>(malloc_usable_size(block));
  ++heapAllocations;
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  heapInUse -= static_cast<long long>(malloc_usable_size(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }

namespace {

using namespace Morvane;
using ArbImpl = Orvix::OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using ArbHandle = Orvix::OrvixOutputChannelOutputFunctionArbitraryWaveform;

// Peak heap above what was in use at Start.
class HeapPeak : public benchmark::MemoryManager {
 public:
  void Start() override {
    base = heapInUse.load();
    heapPeak = base;
    allocations = heapAllocations.load();
  }
  // Google Benchmark 1.7 still calls through the deprecated pointer form.
  BENCHMARK_DISABLE_DEPRECATED_WARNING
  void Stop(Result* result) override {
    result->max_bytes_used = heapPeak.load() - base;
    result->num_allocs = heapAllocations.load() - allocations;
  }
  BENCHMARK_RESTORE_DEPRECATED_WARNING

 private:
  long long base = 0;
  long long allocations = 0;
};

// Writes go nowhere; nothing is ever read.
class NullIo final : public Test::RecordingScpiIo {
 public:
  void WriteString(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
  void WriteBytes(const std::vector<uint8_t>& data) override { benchmark::DoNotOptimize(data.data()); }
};

// Until the output function node is in the tree: a stand-in for it that creates and binds the
// arbitrary waveform node as the real one does.
class StandInOutputFunction final : public Orvix::FeatureNode<Orvix::OrvixOutputChannelOutputFunctionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override { AttachArbitraryWaveform(MakeChild<ArbImpl>(flag)); }
  Orvix::FunctionShape GetFunction() override { return {}; }
  void SetFunction(Orvix::FunctionShape) override {}
};

// Channel 1 of a 71422B with tracing off, its arbitrary waveform node behind its public handle,
// the session's command object writing into a NullIo.
struct Driver {
  Driver() {
    session = std::make_unique<Zad::OrvixZad>("", true, false, "Simulate=true, Model=71422B", nullptr);
    session->GetFormattedIo()->ReplaceIoForTesting(std::make_shared<NullIo>());
    root = std::make_shared<Test::StandInRoot>();
    root->model = "71422B";
    channel = std::make_shared<OstrelLibraries::RepCap>(root, "OutputChannel1", 0);
    const std::shared_ptr<Zad::OrvixZad> unowned(session.get(), [](Zad::OrvixZad*) {});
    function = std::make_shared<StandInOutputFunction>(channel, unowned);
    function->Initialize(false);
  }
  const std::shared_ptr<ArbHandle>& Arb() const { return function->GetArbitraryWaveformHandle(); }

  std::unique_ptr<Zad::OrvixZad> session;
  std::shared_ptr<Test::StandInRoot> root;
  std::shared_ptr<OstrelLibraries::RepCap> channel;
  std::shared_ptr<StandInOutputFunction> function;
};

// One more call outside the timed loop: its peak heap above what was in use before it, as a
// multiple of the data size (the caller's array not counted).
template <class Call>
void CountCallPeak(benchmark::State& state, Call&& call) {
  const long long before = heapInUse.load();
  heapPeak = before;
  call();
  state.counters["call_peak_x_data"] =
      static_cast<double>(heapPeak.load() - before) / static_cast<double>(state.range(0));
}

std::vector<unsigned char> Samples(std::size_t size) {
  std::vector<unsigned char> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(i * 7);
  return data;
}

void BM_LoadArbWaveformVector(benchmark::State& state) {
  Driver driver;
  const auto data = Samples(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) driver.Arb()->LoadArbWaveform("wave1", data);
  CountCallPeak(state, [&] { driver.Arb()->LoadArbWaveform("wave1", data); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_LoadArbWaveformAnyVector(benchmark::State& state) {
  Driver driver;
  auto data = Samples(static_cast<std::size_t>(state.range(0)));
  const Quenly::AnyVector<unsigned char> array(data.data(), static_cast<int64_t>(data.size()), nullptr);
  for (auto _ : state) driver.Arb()->LoadArbWaveform("wave1", array);
  CountCallPeak(state, [&] { driver.Arb()->LoadArbWaveform("wave1", array); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The baseline: the same bytes copied once into a fresh buffer.
void BM_MemcpyIntoFreshBuffer(benchmark::State& state) {
  const auto data = Samples(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[data.size()]);
    std::memcpy(copy.get(), data.data(), data.size());
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

constexpr int64_t kMB = 1 << 20;

BENCHMARK(BM_MemcpyIntoFreshBuffer)->Arg(Morvane::Bench::Size(16 * kMB, 64 << 10))->Arg(Morvane::Bench::Size(128 * kMB, 256 << 10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadArbWaveformVector)->Arg(Morvane::Bench::Size(16 * kMB, 64 << 10))->Arg(Morvane::Bench::Size(128 * kMB, 256 << 10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadArbWaveformAnyVector)->Arg(Morvane::Bench::Size(16 * kMB, 64 << 10))->Arg(Morvane::Bench::Size(128 * kMB, 256 << 10))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  HeapPeak heapPeakManager;
  benchmark::RegisterMemoryManager(&heapPeakManager);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::RegisterMemoryManager(nullptr);
  benchmark::Shutdown();
  return 0;
}
