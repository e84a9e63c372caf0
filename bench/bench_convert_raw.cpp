// Array conversion through the dispatchers against the bare kernel on the same data: raw
// elements by type code (convertRawDataByType, 10 M elements) and arrays through convertDataTo
// (1 M elements). The dispatched forms allocate their result on every iteration, so the kernel
// runs both into a warm target and into a fresh allocation; identity copies are also measured
// against memcpy. Data: whole numbers from a fixed seed that every pair converts under Checked.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "core/convert/ConvertElements.h"
#include "core/convert/ConvertVariantData.h"
#include "core/variant/VectorVariantData.h"

namespace {

using Morvane::Lumo::ArrayDimensionsView;
using Morvane::Lumo::ConversionMode;
using Morvane::Lumo::DataOrdering;
using Morvane::Lumo::wellKnownTypeOf;
namespace I = Morvane::Lumo::Internal;

// Freed memory stays in the process (no mmap'd blocks, no trimming): a result of 80 MB would
// otherwise be mapped afresh on every iteration, and the first touch of fresh pages on this
// virtual machine costs more than the conversion.
const bool kKeepHeap = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

constexpr std::uint32_t kSeed = 20261214;
const std::int64_t kRawCount = Morvane::Bench::Size(10'000'000, 4096);
const std::int64_t kArrayCount = Morvane::Bench::Size(1'000'000, 4096);

// Whole numbers in [low, high].
template <class S>
std::vector<S> sourceData(std::size_t count, std::int64_t low, std::int64_t high) {
  std::mt19937_64 random(kSeed);
  std::uniform_int_distribution<std::int64_t> pick(low, high);
  std::vector<S> values(count);
  for (S& value : values) value = static_cast<S>(pick(random));
  return values;
}

void setCounters(benchmark::State& state, std::size_t count) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void released(benchmark::State& state, I::IVariantData* result) {
  if (result == nullptr) {
    state.SkipWithError("conversion refused");
    return;
  }
  benchmark::DoNotOptimize(result->constStoredData());
  result->destruct();
}

template <class S, class D, ConversionMode mode>
void BM_Raw(benchmark::State& state, std::int64_t low, std::int64_t high) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<S> source = sourceData<S>(count, low, high);
  const std::uint64_t extent = count;
  const void* data = source.data();
  for (auto _ : state)
    released(state, I::convertRawDataByType(wellKnownTypeOf<S>, wellKnownTypeOf<D>, mode, data,
                                            ArrayDimensionsView(&extent, 1), DataOrdering::RowMajor));
  setCounters(state, count);
}

// The dispatch of an array variant: convertDataTo of a VectorVariantData.
template <class S, class D, ConversionMode mode>
void BM_Array(benchmark::State& state, std::int64_t low, std::int64_t high) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<S> values = sourceData<S>(count, low, high);
  const std::uint64_t extent = count;
  I::IVariantData* source =
      I::VectorVariantData<S>::create(values.data(), count, ArrayDimensionsView(&extent, 1), DataOrdering::RowMajor);
  for (auto _ : state) released(state, source->convertDataTo(wellKnownTypeOf<D>, mode));
  source->destruct();
  setCounters(state, count);
}

template <class S, class D, ConversionMode mode>
void BM_KernelWarm(benchmark::State& state, std::int64_t low, std::int64_t high) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<S> source = sourceData<S>(count, low, high);
  std::vector<D> target(count);
  for (auto _ : state) {
    if (!I::convertElements(source.data(), target.data(), count, mode)) state.SkipWithError("conversion refused");
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  setCounters(state, count);
}

// The kernel into a new, uninitialised block per iteration, as a result array would be.
template <class S, class D, ConversionMode mode>
void BM_KernelFresh(benchmark::State& state, std::int64_t low, std::int64_t high) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<S> source = sourceData<S>(count, low, high);
  for (auto _ : state) {
    const std::unique_ptr<D[]> target(new D[count]);
    if (!I::convertElements(source.data(), target.get(), count, mode)) state.SkipWithError("conversion refused");
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
  }
  setCounters(state, count);
}

template <bool fresh>
void BM_MemcpyDoubles(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<double> source = sourceData<double>(count, -1000, 1000);
  std::vector<double> warm(count);
  for (auto _ : state) {
    if constexpr (fresh) {
      const std::unique_ptr<double[]> target(new double[count]);
      std::memcpy(target.get(), source.data(), count * sizeof(double));
      benchmark::DoNotOptimize(target.get());
    } else {
      std::memcpy(warm.data(), source.data(), count * sizeof(double));
      benchmark::DoNotOptimize(warm.data());
    }
    benchmark::ClobberMemory();
  }
  setCounters(state, count);
}

void configure(benchmark::internal::Benchmark* benchmark, std::int64_t count) {
  benchmark->Arg(count)->Unit(benchmark::kMillisecond);
}

// "<pair>/<mode>/<form>": the dispatched form and the kernel's two references.
template <class S, class D, ConversionMode mode>
void registerPair(const std::string& name, std::int64_t low, std::int64_t high, bool array) {
  const std::int64_t count = array ? kArrayCount : kRawCount;
  const auto dispatched = array ? BM_Array<S, D, mode> : BM_Raw<S, D, mode>;
  configure(benchmark::RegisterBenchmark((name + (array ? "/convertDataTo" : "/convertRawDataByType")).c_str(),
                                         dispatched, low, high),
            count);
  configure(benchmark::RegisterBenchmark((name + "/kernel warm").c_str(), BM_KernelWarm<S, D, mode>, low, high), count);
  configure(benchmark::RegisterBenchmark((name + "/kernel fresh").c_str(), BM_KernelFresh<S, D, mode>, low, high), count);
}

constexpr auto C = ConversionMode::Checked;
constexpr auto U = ConversionMode::Unchecked;

const bool kRegistered = [] {
  registerPair<std::int16_t, double, C>("int16->double/Checked", -32768, 32767, false);
  registerPair<std::int16_t, double, U>("int16->double/Unchecked", -32768, 32767, false);
  registerPair<double, std::int16_t, C>("double->int16/Checked", -32768, 32767, false);
  registerPair<double, std::int16_t, U>("double->int16/Unchecked", -32768, 32767, false);
  registerPair<double, double, C>("double->double/Checked", -1000, 1000, false);
  configure(benchmark::RegisterBenchmark("double->double/memcpy warm", BM_MemcpyDoubles<false>), kRawCount);
  configure(benchmark::RegisterBenchmark("double->double/memcpy fresh", BM_MemcpyDoubles<true>), kRawCount);
  registerPair<std::int32_t, double, C>("array int32->double/Checked", -2147483648LL, 2147483647LL, true);
  registerPair<std::int32_t, double, U>("array int32->double/Unchecked", -2147483648LL, 2147483647LL, true);
  return true;
}();

}  // namespace
