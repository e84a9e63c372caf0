// Large arrays, allocation included, as a caller meets them: convertDataTo of a 10 M element
// array variant (the result is a new array on every call; Unchecked, and Checked for floating
// sources) and creating an array variant from a caller's data. No allocator settings are made:
// blocks above 32 MiB come fresh from the system on every call, smaller ones are reused by the
// memory manager once one was freed. "faults" counts the page faults per call. Compare with
// bench/numpy_astype.py, which times numpy's astype of the same pairs.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/BenchSize.h"
#include "core/variant/VectorVariantData.h"

namespace {

using Morvane::Lumo::ConversionMode;
using Morvane::Lumo::DataOrdering;
using Morvane::Lumo::wellKnownTypeOf;
namespace I = Morvane::Lumo::Internal;

// The page faults of this process so far: a fresh block faults once a page, or once per 2 MiB
// where it is backed by huge pages.
long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

const std::int64_t kCount = Morvane::Bench::Size(10'000'000, 4096);

// Whole numbers over the range of the pair's integer type R, drawn uniformly; where S rounds one
// to R's maximum + 1 (a power of two: float near the top of int32_t and wider types), 0 instead,
// so that every value converts under Checked too. bench/numpy_astype.py draws the same way.
template <class S, class R>
std::vector<S> sourceData(std::size_t count) {
  using W = std::conditional_t<std::is_signed_v<R>, std::int64_t, std::uint64_t>;
  std::mt19937_64 random(20261214);
  std::uniform_int_distribution<W> pick(std::numeric_limits<R>::min(), std::numeric_limits<R>::max());
  const long double end = static_cast<long double>(std::numeric_limits<R>::max()) + 1;
  std::vector<S> values(count);
  for (S& value : values) {
    value = static_cast<S>(pick(random));
    if (static_cast<long double>(value) >= end) value = S(0);
  }
  return values;
}

template <class S, class D, ConversionMode mode>
void BM_ConvertDataTo(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  using R = std::conditional_t<std::is_integral_v<S>, S, D>;
  const std::vector<S> values = sourceData<S, R>(count);
  I::IVariantData* source =
      I::constructVariantVectorWithDataWithDimsUnresolved<S>(values.data(), count, {}, DataOrdering::RowMajor);
  const long faultsBefore = minorFaults();
  for (auto _ : state) {
    I::IVariantData* result = source->convertDataTo(wellKnownTypeOf<D>, mode);
    if (result == nullptr) {
      state.SkipWithError("conversion refused");
      break;
    }
    benchmark::DoNotOptimize(result->constStoredData());
    result->destruct();
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - faultsBefore),
                                                benchmark::Counter::kAvgIterations);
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
void registerConversion(const std::string& pair) {
  bestOf(benchmark::RegisterBenchmark(("convertDataTo " + pair).c_str(), BM_ConvertDataTo<S, D, ConversionMode::Unchecked>)
             ->Arg(kCount));
  if constexpr (std::is_floating_point_v<S>) {
    bestOf(benchmark::RegisterBenchmark(("convertDataTo " + pair + " Checked").c_str(),
                                        BM_ConvertDataTo<S, D, ConversionMode::Checked>)
               ->Arg(kCount));
  }
}

// float and double into every integer type of 8 to 64 bits.
template <class S>
void registerIntoIntegers(const std::string& source) {
  registerConversion<S, std::int8_t>(source + "->int8");
  registerConversion<S, std::uint8_t>(source + "->uint8");
  registerConversion<S, std::int16_t>(source + "->int16");
  registerConversion<S, std::uint16_t>(source + "->uint16");
  registerConversion<S, std::int32_t>(source + "->int32");
  registerConversion<S, std::uint32_t>(source + "->uint32");
  registerConversion<S, std::int64_t>(source + "->int64");
  registerConversion<S, std::uint64_t>(source + "->uint64");
}

const bool kRegistered = [] {
  registerConversion<std::int16_t, float>("int16->float");
  registerConversion<std::int32_t, double>("int32->double");
  registerIntoIntegers<float>("float");
  registerIntoIntegers<double>("double");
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
