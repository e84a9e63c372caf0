// Reordering a square double array between row- and column-major order, against a naive
// transpose loop into a fresh array of the same size. Both sides allocate their result on
// every iteration, as reorderData must.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "bench/BenchSize.h"
#include "core/variant/VectorVariantData.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;

namespace {

std::vector<double> ramp(std::size_t n) {
  std::vector<double> values(n);
  std::iota(values.begin(), values.end(), 0.0);
  return values;
}

// The row-major source is created once; each iteration times reorderData producing a new
// column-major array plus its destruct.
void BM_ReorderData(benchmark::State& state) {
  const std::uint64_t side = static_cast<std::uint64_t>(state.range(0));
  const std::vector<double> values = ramp(side * side);
  const std::vector<std::uint64_t> dims = {side, side};
  IVariantData* row = VectorVariantData<double>::create(values.data(), values.size(), dims, DataOrdering::RowMajor);
  for (auto _ : state) {
    IVariantData* column = row->reorderData(DataOrdering::ColumnMajor);
    benchmark::DoNotOptimize(column->constStoredData());
    column->destruct();
  }
  row->destruct();
  // Bytes per iteration are side * side doubles, e.g. side 1000 gives 8,000,000 bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(values.size() * sizeof(double)));
}

void BM_NaiveTranspose(benchmark::State& state) {
  const std::size_t side = static_cast<std::size_t>(state.range(0));
  const std::vector<double> values = ramp(side * side);
  for (auto _ : state) {
    // make_unique_for_overwrite leaves the doubles uninitialized, so only the allocation and the
    // copy loop are timed.
    auto out = std::make_unique_for_overwrite<double[]>(side * side);
    for (std::size_t r = 0; r < side; ++r)
      for (std::size_t c = 0; c < side; ++c) out[c * side + r] = values[r * side + c];
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(values.size() * sizeof(double)));
}

}  // namespace

// Both benchmarks take the same side from Morvane::Bench::Size, so their bytes per second compare
// directly.
BENCHMARK(BM_ReorderData)->Arg(Morvane::Bench::Size(1000, 32))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveTranspose)->Arg(Morvane::Bench::Size(1000, 32))->Unit(benchmark::kMillisecond);
