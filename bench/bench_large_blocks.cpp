// Large arrays in fresh memory, allocation included, as a caller meets them: convertDataTo of a
// 10 M element array variant (the result is a new array on every call) and creating an array
// variant from a caller's data. No allocator settings are made, so every large block comes
// fresh from the system; compare with bench/numpy_astype.py, which times numpy's astype of the
// same pairs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/BenchSize.h"
#include "core/variant/VectorVariantData.h"

namespace {

using Morvane::Lumo::ConversionMode;
using Morvane::Lumo::DataOrdering;
using Morvane::Lumo::wellKnownTypeOf;
namespace I = Morvane::Lumo::Internal;

const std::int64_t kCount = Morvane::Bench::Size(10'000'000, 4096);

// Whole numbers in [low, high], which every pair converts.
template <class S>
std::vector<S> sourceData(std::size_t count, std::int64_t low, std::int64_t high) {
  std::mt19937_64 random(20261214);
  std::uniform_int_distribution<std::int64_t> pick(low, high);
  std::vector<S> values(count);
  for (S& value : values) value = static_cast<S>(pick(random));
  return values;
}

template <class S, class D>
void BM_ConvertDataTo(benchmark::State& state, std::int64_t low, std::int64_t high) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<S> values = sourceData<S>(count, low, high);
  I::IVariantData* source =
      I::constructVariantVectorWithDataWithDimsUnresolved<S>(values.data(), count, {}, DataOrdering::RowMajor);
  for (auto _ : state) {
    I::IVariantData* result = source->convertDataTo(wellKnownTypeOf<D>, ConversionMode::Unchecked);
    if (result == nullptr) {
      state.SkipWithError("conversion refused");
      break;
    }
    benchmark::DoNotOptimize(result->constStoredData());
    result->destruct();
  }
  source->destruct();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

// With --benchmark_repetitions, "_min" is the best repetition: the statistic numpy_astype.py
// prints (best of its runs).
void bestOf(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics(
      "min", [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); });
}

template <class S, class D>
void registerConversion(const char* name, std::int64_t low, std::int64_t high) {
  bestOf(benchmark::RegisterBenchmark(name, BM_ConvertDataTo<S, D>, low, high)->Arg(kCount));
}

const bool kRegistered = [] {
  registerConversion<std::int16_t, float>("convertDataTo int16->float", -32768, 32767);
  registerConversion<std::int32_t, double>("convertDataTo int32->double", -2147483648LL, 2147483647LL);
  registerConversion<double, std::int32_t>("convertDataTo double->int32", -2147483648LL, 2147483647LL);
  registerConversion<float, std::uint8_t>("convertDataTo float->uint8", 0, 255);
  return true;
}();

// A new double array variant holding a copy of the caller's data.
void BM_CreateFromData(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<double> values(count, 1.25);
  for (auto _ : state) {
    I::IVariantData* array =
        I::constructVariantVectorWithDataWithDimsUnresolved<double>(values.data(), count, {}, DataOrdering::RowMajor);
    benchmark::DoNotOptimize(array->constStoredData());
    array->destruct();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * sizeof(double)));
}
BENCHMARK(BM_CreateFromData)
    ->Name("create double array from data")
    ->Arg(Morvane::Bench::Size(1'000'000, 1024))
    ->Arg(kCount)
    ->Apply(bestOf);

}  // namespace
