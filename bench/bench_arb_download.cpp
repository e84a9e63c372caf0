// Waveform downloads through the public handle, tracing off: the trace step (skipped), the gate,
// "FORM:BORD NORM" and the command with the block, built in one command text. Three ways out: on
// a session of the benchmark's own into a discarding I/O (the driver alone), and through the
// public driver object into the simulation or over VISA (the test VISA library's SOCKET
// resource) into the loopback SCPI emulator. Compared with one memcpy of the same bytes, into a buffer allocated afresh each
// iteration (the download allocates its command text afresh too; also asked for huge pages, as
// that text is) and into one allocated once.
//
// The data is a ramp of bytes (i * 7, every byte value equally often: one "?", one ";" and one
// newline in every 256 bytes, evenly spaced), or, over VISA as well, float32 sine samples as a
// caller packs them (bench/SineSamples.h: one byte in 12 a "?", in runs), which a raw socket's
// session reads differently for identity queries.
//
// Memory: this program counts the heap blocks of its own thread by their usable size (the
// emulator serves on threads of its own, uncounted, and keeps no command history here). The
// memory manager reports the peak of the whole benchmark function (max_bytes_used, the caller's
// array included); the counters give peaks of single calls as multiples of the data.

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
#include "bench/SineSamples.h"
#include "core/detail/LargeBlocks.h"
#include "driver/api/Handles.h"
#include "driver/api/Orvix.h"
#include "driver/features/arb/ArbNodes.h"
#include "driver/framework/OrvixZad.h"
#include "driver/framework/DriverNode.h"
#include "tests/support/RecordingScpiIo.h"
#include "tests/support/StandInRoot.h"
#include "tests/support/emulator/ScpiEmulator.h"
#include "tests/support/fakevisa/FakeVisa.h"

// ---- heap bytes in use by the counted thread, by usable block size ----

namespace {

std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};
std::atomic<long long> heapAllocations{0};

// main's thread, where the benchmarks run; set in main.
thread_local bool countedThread = false;

// In front of every block: whether it was counted, so that a block released on another thread
// is subtracted exactly when it was added.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) BlockTag {
  bool counted;
};

long long UsableSize(BlockTag* tag) { return static_cast<long long>(malloc_usable_size(tag)); }

void* Allocate(std::size_t size) {
  auto* tag = static_cast<BlockTag*>(std::malloc(sizeof(BlockTag) + size));
  if (tag == nullptr) throw std::bad_alloc();
  tag->counted = countedThread;
  if (tag->counted) {
    const long long now = heapInUse += UsableSize(tag);
    ++heapAllocations;
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
  }
  return tag + 1;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  auto* tag = static_cast<BlockTag*>(block) - 1;
  if (tag->counted) heapInUse -= UsableSize(tag);
  std::free(tag);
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
  void WriteAndTakeString(std::string& text) override { benchmark::DoNotOptimize(text.data()); }
  void WriteBytes(const std::vector<uint8_t>& data) override { benchmark::DoNotOptimize(data.data()); }
};

// For the discarding path, whose I/O is replaced on a session of the benchmark's own: an output
// function node that creates and binds the arbitrary waveform node as the driver's own does.
class StandInOutputFunction final : public Orvix::FeatureNode<Orvix::OrvixOutputChannelOutputFunctionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override { AttachArbitraryWaveform(MakeChild<ArbImpl>(flag)); }
  Orvix::FunctionShape GetFunction() override { return {}; }
  void SetFunction(Orvix::FunctionShape) override {}
};

constexpr const char* kIdentity = "Morvane Technologies,71422B,SN0001,1.0";

// One emulator for the whole run, keeping no history of the blocks it receives.
Test::ScpiEmulator& Emulator() {
  static Test::ScpiEmulator emulator(kIdentity);
  static const bool quiet = (emulator.KeepCommands(false), true);
  (void)quiet;
  return emulator;
}

enum class Path { Discarding, Simulation, Visa };

// Channel 1 of a 71422B with tracing off, its arbitrary waveform node behind its public handle:
// through the public driver object into the simulation or over VISA, or on a session of its own
// into the discarding I/O.
struct Driver {
  explicit Driver(Path path) {
    if (path == Path::Discarding) {
      session = std::make_unique<Zad::OrvixZad>("", true, false, "Simulate=true, Model=71422B", nullptr);
      session->GetFormattedIo()->ReplaceIoForTesting(std::make_shared<NullIo>());
      root = std::make_shared<Test::StandInRoot>();
      root->model = "71422B";
      channel = std::make_shared<OstrelLibraries::RepCap>(root, "OutputChannel1", 0);
      const std::shared_ptr<Zad::OrvixZad> unowned(session.get(), [](Zad::OrvixZad*) {});
      function = std::make_shared<StandInOutputFunction>(channel, unowned);
      function->Initialize(false);
      arb = function->GetArbitraryWaveformHandle();
      return;
    }
    if (path == Path::Visa) {
      // Linking the test VISA library by a call of its own also makes the driver's dlopen find it.
      Test::FakeVisa::Reset();
      orvix = std::make_unique<Orvix::Orvix>(Emulator().SocketResource(), true, false);
    } else {
      orvix = std::make_unique<Orvix::Orvix>("", false, false, "Simulate=true, Model=71422B");
    }
    orvix->System()->Tracing()->SetEnabled(false);
    arb = (*orvix->OutputChannels())[0]->OutputFunction()->ArbitraryWaveform();
  }
  const std::shared_ptr<ArbHandle>& Arb() const { return arb; }

  std::unique_ptr<Orvix::Orvix> orvix;
  std::unique_ptr<Zad::OrvixZad> session;
  std::shared_ptr<Test::StandInRoot> root;
  std::shared_ptr<OstrelLibraries::RepCap> channel;
  std::shared_ptr<StandInOutputFunction> function;
  std::shared_ptr<ArbHandle> arb;
};

// The peak heap during one call above `base`, as a multiple of `dataSize`.
template <class Call>
double CallPeak(long long base, int64_t dataSize, Call&& call) {
  heapPeak = heapInUse.load();
  call();
  return static_cast<double>(heapPeak.load() - base) / static_cast<double>(dataSize);
}

std::vector<unsigned char> Samples(std::size_t size) {
  std::vector<unsigned char> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(i * 7);
  return data;
}

enum class Waveform { Ramp, Sine };

std::vector<unsigned char> Data(Waveform waveform, std::size_t size) {
  return waveform == Waveform::Sine ? Bench::BigEndianSine<std::vector<unsigned char>>(size) : Samples(size);
}

// Downloads of the caller's vector (or a view of it); "call_peak_x_data" is the peak of one
// more call after the timed loop above what was in use before it (the caller's array not
// counted). Through the real paths also the peaks above what the open session held before the
// caller's array was made, that array and everything the download leaves behind included: of
// the first download of the session ("first_peak_x_data") and of one more after the timed loop,
// while the simulation still stores the previous block ("repeated_peak_x_data").
template <bool view>
void Download(benchmark::State& state, Path path, Waveform waveform = Waveform::Ramp) {
  const int64_t size = state.range(0);
  Driver driver(path);
  const long long base = heapInUse.load();
  auto data = Data(waveform, static_cast<std::size_t>(size));
  const Quenly::AnyVector<unsigned char> array(data.data(), size, nullptr);
  const auto download = [&] {
    if constexpr (view) {
      driver.Arb()->LoadArbWaveform("wave1", array);
    } else {
      driver.Arb()->LoadArbWaveform("wave1", data);
    }
  };
  if (path != Path::Discarding) state.counters["first_peak_x_data"] = CallPeak(base, size, download);
  for (auto _ : state) download();
  state.counters["call_peak_x_data"] = CallPeak(heapInUse.load(), size, download);
  if (path != Path::Discarding) state.counters["repeated_peak_x_data"] = CallPeak(base, size, download);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void BM_LoadArbWaveformVector(benchmark::State& state) { Download<false>(state, Path::Discarding); }
void BM_LoadArbWaveformAnyVector(benchmark::State& state) { Download<true>(state, Path::Discarding); }
void BM_LoadArbWaveformSimulated(benchmark::State& state) { Download<false>(state, Path::Simulation); }
void BM_LoadArbWaveformVisa(benchmark::State& state) { Download<false>(state, Path::Visa); }
void BM_LoadArbWaveformVisaSine(benchmark::State& state) { Download<false>(state, Path::Visa, Waveform::Sine); }

// The baselines: the same bytes copied once into a buffer allocated afresh each iteration, and
// into one allocated once.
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

// The same into a fresh buffer asked for huge pages, as the download's command text is.
void BM_MemcpyIntoFreshAdvisedBuffer(benchmark::State& state) {
  const auto data = Samples(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<unsigned char> copy;
    Lumo::Internal::reserveAdvised(copy, data.size());
    copy.insert(copy.end(), data.begin(), data.end());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_MemcpyIntoWarmBuffer(benchmark::State& state) {
  const auto data = Samples(static_cast<std::size_t>(state.range(0)));
  std::vector<unsigned char> copy(data.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), data.data(), data.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

constexpr int64_t kMB = 1 << 20;

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(Morvane::Bench::Size(16 * kMB, 64 << 10))->Arg(Morvane::Bench::Size(128 * kMB, 256 << 10))->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MemcpyIntoFreshBuffer)->Apply(Sizes);
BENCHMARK(BM_MemcpyIntoFreshAdvisedBuffer)->Apply(Sizes);
BENCHMARK(BM_MemcpyIntoWarmBuffer)->Apply(Sizes);
BENCHMARK(BM_LoadArbWaveformVector)->Apply(Sizes);
BENCHMARK(BM_LoadArbWaveformAnyVector)->Apply(Sizes);
BENCHMARK(BM_LoadArbWaveformSimulated)->Apply(Sizes);
BENCHMARK(BM_LoadArbWaveformVisa)->Apply(Sizes);
BENCHMARK(BM_LoadArbWaveformVisaSine)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  countedThread = true;
  HeapPeak heapPeakManager;
  benchmark::RegisterMemoryManager(&heapPeakManager);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::RegisterMemoryManager(nullptr);
  benchmark::Shutdown();
  return 0;
}
