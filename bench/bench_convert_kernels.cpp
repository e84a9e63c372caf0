// Conversion kernels against their baselines: memcpy for identity pairs, a plain static_cast
// loop over in-range data for the casts, and a stream per value for number-to-text. Each cast
// runs as a safe/unsafe pair (Checked and Unchecked) over one body, on a grid of sizes, with
// data from a fixed seed that every kernel converts without failing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "core/ZString.h"
#include "core/convert/ConvertElements.h"

namespace {

using Morvane::Lumo::ConversionMode;
using Morvane::Lumo::ZString;
namespace I = Morvane::Lumo::Internal;

constexpr uint32_t kSeed = 20261214;

// Whole numbers in [low, high], so that the Checked round trip passes for every element.
template <class S>
std::vector<S> sourceData(std::size_t count, double low, double high) {
  std::mt19937_64 random(kSeed);
  std::uniform_int_distribution<int64_t> pick(static_cast<int64_t>(low), static_cast<int64_t>(high));
  std::vector<S> values(count);
  for (S& value : values) value = static_cast<S>(pick(random));
  return values;
}

// Doubles with fractions in [-1e6, 1e6]: the inputs of the number-to-text benchmarks.
std::vector<double> randomDoubles(std::size_t count) {
  std::mt19937_64 random(kSeed);
  std::uniform_real_distribution<double> pick(-1e6, 1e6);
  std::vector<double> values(count);
  for (double& value : values) value = pick(random);
  return values;
}

template <class S, class D>
void setBytes(benchmark::State& state, std::size_t count) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * (sizeof(S) + sizeof(D))));
}

// One body for the safe and the unsafe kernel.
template <class S, class D, ConversionMode mode>
void BM_Kernel(benchmark::State& state, double low, double high) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<S> source = sourceData<S>(count, low, high);
  std::vector<D> target(count);
  for (auto _ : state) {
    const bool passed = I::convertElements(source.data(), target.data(), count, mode);
    if (!passed) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  setBytes<S, D>(state, count);
}

// The baseline the casts are measured against: what the compiler makes of a bare cast.
template <class S, class D>
void BM_StaticCastLoop(benchmark::State& state, double low, double high) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<S> source = sourceData<S>(count, low, high);
  std::vector<D> target(count);
  for (auto _ : state) {
    const S* in = source.data();
    D* out = target.data();
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<D>(in[i]);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  setBytes<S, D>(state, count);
}

template <class T>
void BM_Memcpy(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<T> source = sourceData<T>(count, -1000, 1000);
  std::vector<T> target(count);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), count * sizeof(T));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  setBytes<T, T>(state, count);
}

// With --benchmark_repetitions, "_min" is the best repetition: the figure comparable to a
// best-of-N timing taken elsewhere (numpy's copyto, for one).
void sizes(benchmark::internal::Benchmark* benchmark) {
  for (int64_t count : {int64_t{1} << 10, int64_t{1} << 16, int64_t{10'000'000}}) {
    if (!Morvane::Bench::SmokeRun() || count <= (int64_t{1} << 10)) benchmark->Arg(count);
  }
  benchmark->Unit(benchmark::kMicrosecond);
  benchmark->ComputeStatistics("min", [](const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
  });
}

// The static_cast baseline and the unsafe/safe kernel of one pair, named "<pair>/<form>/<size>".
template <class S, class D>
void registerCast(const std::string& pair, double low, double high) {
  sizes(benchmark::RegisterBenchmark((pair + "/static_cast").c_str(), BM_StaticCastLoop<S, D>, low, high));
  sizes(benchmark::RegisterBenchmark((pair + "/Unchecked").c_str(), BM_Kernel<S, D, ConversionMode::Unchecked>,
                                     low, high));
  sizes(benchmark::RegisterBenchmark((pair + "/Checked").c_str(), BM_Kernel<S, D, ConversionMode::Checked>, low,
                                     high));
}

const bool registered = [] {
  sizes(benchmark::RegisterBenchmark("int32->int32/memcpy", BM_Memcpy<int32_t>));
  sizes(benchmark::RegisterBenchmark("int32->int32/Unchecked", BM_Kernel<int32_t, int32_t, ConversionMode::Unchecked>,
                                     -1000.0, 1000.0));
  sizes(benchmark::RegisterBenchmark("double->double/memcpy", BM_Memcpy<double>));
  sizes(benchmark::RegisterBenchmark("double->double/Checked", BM_Kernel<double, double, ConversionMode::Checked>,
                                     -1000.0, 1000.0));
  registerCast<int16_t, float>("int16->float", -32768, 32767);
  registerCast<int32_t, double>("int32->double", -2147483648.0, 2147483647.0);
  registerCast<double, int32_t>("double->int32", -2147483648.0, 2147483647.0);
  registerCast<float, uint8_t>("float->uint8", 0, 255);
  registerCast<int32_t, int8_t>("int32->int8", -128, 127);
  return true;
}();

// Number-to-text: the kernel against a new classic-locale stream per value, the form that
// fixes the texts.
void BM_NumbersToZStrings(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<double> source = randomDoubles(count);
  std::vector<ZString> target(count);
  for (auto _ : state) {
    I::numbersToZStrings(source.data(), target.data(), count);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_NumbersToZStrings)->Arg(1 << 10)->Arg(Morvane::Bench::Size(1 << 16, 1 << 10));

void BM_StreamPerValue(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<double> source = randomDoubles(count);
  std::vector<ZString> target(count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      std::ostringstream stream;
      stream.imbue(std::locale::classic());
      stream.precision(15);
      stream << source[i];
      target[i] = ZString(stream.str());
    }
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_StreamPerValue)->Arg(1 << 10)->Arg(Morvane::Bench::Size(1 << 16, 1 << 10));

}  // namespace
