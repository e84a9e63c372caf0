/*
 * Benchmarks ZVariant scalar construction, copy and move, heap-held counted scalars, and array
 * creation and cloning, with plain memcpy baselines for the arrays. A replaced global operator new
 * counts every allocation in the process. Each scalar benchmark snapshots the counter before its
 * loop, and reportAllocations turns the difference into an average per iteration. The array
 * benchmarks time kCount doubles through VectorVariantData and report bytes processed instead.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "core/PropertyPath.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;

// Every global allocation of this program (LumoCore's included) is counted, so each
// benchmark reports its allocations per iteration.
namespace {
// Relaxed increments are enough: the counter is only read as a total before and after a loop,
// never used to order other memory.
std::atomic<std::size_t> g_allocations{0};

// The difference since before is averaged over iterations by kAvgIterations, so allocations made
// before the snapshot are excluded; e.g. 1000 iterations with 2000 new calls report 2.
void reportAllocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs/iter"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
}  // namespace

// A size of 0 is mapped to 1 because malloc(0) may return null, which would otherwise end in
// bad_alloc.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form ignores the size because free needs none, matching the malloc in operator new.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// ---- scalars -----------------------------------------------------------------------------

template <class T>
T benchValue() {
  // ZString gets a text value and Duration a two-field value; every other T must be constructible
  // from 1.5.
  if constexpr (std::is_same_v<T, ZString>)
    return ZString(std::string("a shared text block"));
  else if constexpr (std::is_same_v<T, Duration>)
    return Duration{12, 34};
  else
    return T(1.5);
}

template <class T>
static void BM_ScalarConstruct(benchmark::State& state) {
  // The value is built before the snapshot, so only the construction and destruction of v inside
  // the loop are counted.
  const T value = benchValue<T>();
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    ZVariant v(value);
    // DoNotOptimize on data keeps the construction from being removed as dead code.
    benchmark::DoNotOptimize(v.data);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_ScalarConstruct<double>);
BENCHMARK(BM_ScalarConstruct<Duration>);
BENCHMARK(BM_ScalarConstruct<ZString>);

template <class T>
static void BM_ScalarCopy(benchmark::State& state) {
  // The source is built outside the loop, so each iteration counts only the copy and its release.
  const ZVariant source(benchValue<T>());
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    ZVariant copy(source);
    benchmark::DoNotOptimize(copy.data);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_ScalarCopy<double>);
BENCHMARK(BM_ScalarCopy<ZString>);

template <class T>
static void BM_ScalarMove(benchmark::State& state) {
  ZVariant a(benchValue<T>());
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    // Moving out and back leaves a holding the value at the end of each iteration, so every
    // iteration starts from the same state.
    ZVariant b(std::move(a));
    a = std::move(b);
    benchmark::DoNotOptimize(a.data);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_ScalarMove<double>);
BENCHMARK(BM_ScalarMove<ZString>);

// Path scalars live on the heap: one object plus the copied step vector.
static void BM_PropertyPathScalar(benchmark::State& state) {
  // A two-step path: an interned name, then an index.
  const PropertyPath path({InternedString("channel"), std::uint64_t{1}});
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    ZVariant v(new ScalarVariantDataRefCounted<PropertyPath>(path));
    benchmark::DoNotOptimize(v.data);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_PropertyPathScalar);

// Moving a shared counted scalar into a buffer clones it first.
static void BM_MoveSharedCountedScalar(benchmark::State& state) {
  // The buffer gives moveConstructVariantScalar aligned storage of kVariantBufferSize bytes to
  // construct into.
  alignas(8) unsigned char buffer[kVariantBufferSize];
  const ZVariant holder(new ScalarVariantDataRefCounted<double>(2.5));
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    // Copying holder makes source share the counted scalar, which puts the move on the shared path
    // described above.
    ZVariant source(holder);
    IVariantData* moved = moveConstructVariantScalar(buffer, sizeof buffer, source);
    benchmark::DoNotOptimize(moved->constStoredData());
    // The moved object lives in buffer, not on the heap, so only its destructor is run.
    moved->~IVariantData();
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_MoveSharedCountedScalar);

// ---- arrays of 1M doubles against memcpy of the same bytes -------------------------------

const std::size_t kCount = static_cast<std::size_t>(Morvane::Bench::Size(1 << 20, 1 << 10));

static void BM_MemcpyDoubles(benchmark::State& state) {
  const std::vector<double> source(kCount, 1.25);
  std::vector<double> target(kCount);
  for (auto _ : state) {
    // Baseline: the same bytes copied into an already allocated vector, so no allocation is timed;
    // ClobberMemory keeps the copy from being dropped.
    std::memcpy(target.data(), source.data(), kCount * sizeof(double));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kCount * sizeof(double));
}
BENCHMARK(BM_MemcpyDoubles);

// memcpy into fresh memory each time, as the array does.
static void BM_MallocMemcpyDoubles(benchmark::State& state) {
  const std::vector<double> source(kCount, 1.25);
  for (auto _ : state) {
    // ::operator new goes through the counting replacement above, like any allocation the array
    // makes.
    void* target = ::operator new(kCount * sizeof(double));
    std::memcpy(target, source.data(), kCount * sizeof(double));
    benchmark::DoNotOptimize(target);
    ::operator delete(target);
  }
  state.SetBytesProcessed(state.iterations() * kCount * sizeof(double));
}
BENCHMARK(BM_MallocMemcpyDoubles);

static void BM_CreateFromDataDoubles(benchmark::State& state) {
  const std::vector<double> source(kCount, 1.25);
  for (auto _ : state) {
    // No dims are passed; the result is released through destruct, not delete.
    IVariantData* v = constructVariantVectorWithDataWithDimsUnresolved<double>(
        source.data(), kCount, {}, DataOrdering::RowMajor);
    benchmark::DoNotOptimize(v);
    v->destruct();
  }
  state.SetBytesProcessed(state.iterations() * kCount * sizeof(double));
}
BENCHMARK(BM_CreateFromDataDoubles);

static void BM_CloneDoubles(benchmark::State& state) {
  const std::vector<double> values(kCount, 1.25);
  const std::vector<std::uint64_t> shape = {kCount};
  // Created once with a one-dimensional shape of kCount, so only clone and its destruct are timed.
  VectorVariantData<double>* source =
      VectorVariantData<double>::create(values.data(), kCount, shape, DataOrdering::RowMajor);
  for (auto _ : state) {
    IVariantData* clone = source->clone();
    benchmark::DoNotOptimize(clone);
    clone->destruct();
  }
  source->destruct();
  state.SetBytesProcessed(state.iterations() * kCount * sizeof(double));
}
BENCHMARK(BM_CloneDoubles);
