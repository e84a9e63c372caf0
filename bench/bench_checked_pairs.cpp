// Checked against Unchecked for every numeric pair (the twenty numeric element types, bool and
// Complex<bool>, as source and as target): the mode-dispatching kernel into a warm target, on
// whole numbers every pair converts under Checked. bench/checked_ratios.py turns the JSON
// output into the Checked / Unchecked table of bench/README.md.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/BenchSize.h"
#include "core/ElementTypes.h"
#include "core/convert/ConvertElements.h"
#include "core/convert/ElementCast.h"

namespace {

using Morvane::Lumo::Complex;
using Morvane::Lumo::ConversionMode;
using Morvane::Lumo::TypeList;
namespace I = Morvane::Lumo::Internal;

const std::int64_t kCount = Morvane::Bench::Size(1 << 20, 256);

template <class T>
constexpr bool kBoolish = std::is_same_v<T, bool> || std::is_same_v<T, Complex<bool>>;

template <class S, class D, ConversionMode mode>
void BM_Pair(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const int high = kBoolish<S> || kBoolish<D> ? 2 : 101;  // 0..1 or 0..100
  // Plain arrays: std::vector<bool> has no element storage.
  const std::unique_ptr<S[]> source(new S[count]);
  for (std::size_t i = 0; i < count; ++i)
    source[i] = I::castElement<std::uint8_t, S>(static_cast<std::uint8_t>((i * 7919) % static_cast<std::size_t>(high)));
  const std::unique_ptr<D[]> target(new D[count]());
  for (auto _ : state) {
    if (!I::convertElements(source.get(), target.get(), count, mode)) state.SkipWithError("conversion refused");
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

template <class T>
std::string name() {
  return std::string(Morvane::Lumo::wellKnownTypeOf<T>.toString());
}

using Types = decltype([]<class... Ts>(TypeList<Ts...>) {
  return TypeList<Ts..., bool, Complex<bool>>{};
}(Morvane::Lumo::NumericElementTypes{}));

const bool kRegistered = [] {
  Morvane::Lumo::forEachType(Types{}, []<class S>() {
    Morvane::Lumo::forEachType(Types{}, []<class D>() {
      const std::string pair = name<S>() + "->" + name<D>();
      for (auto* benchmark :
           {benchmark::RegisterBenchmark((pair + "/Unchecked").c_str(), BM_Pair<S, D, ConversionMode::Unchecked>),
            benchmark::RegisterBenchmark((pair + "/Checked").c_str(), BM_Pair<S, D, ConversionMode::Checked>)}) {
        benchmark->Arg(kCount);
        if (!Morvane::Bench::SmokeRun()) benchmark->MinTime(0.05);  // 968 runs: short ones
      }
    });
  });
  return true;
}();

}  // namespace
