#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

#include "core/ZString.h"

using Morvane::Lumo::ZString;

// Goal: copying and releasing a ZString costs no more than doing the same with a
// std::shared_ptr<std::string>.
//
// libstdc++ skips the atomic operations of shared_ptr while the process has only ever had
// one thread, whereas a block's count is always atomic. The driver always runs threaded,
// so the pair is measured twice: first in the still single-threaded process, then after a
// thread has been started (which glibc never undoes). Benchmarks run in source order.

namespace {

template <class Handle>
void copyAndRelease(benchmark::State& state, const Handle& source) {
  for (auto _ : state) {
    Handle copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void ZStringCopyRelease(benchmark::State& state) {
  copyAndRelease(state, ZString(std::string("a shared text block")));
}

void SharedPtrStringCopyRelease(benchmark::State& state) {
  copyAndRelease(state, std::make_shared<std::string>("a shared text block"));
}

void makeProcessThreaded() {
  static const bool started = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)started;
}

}  // namespace

static void BM_ZStringCopyRelease_SingleThreadedProcess(benchmark::State& state) { ZStringCopyRelease(state); }
BENCHMARK(BM_ZStringCopyRelease_SingleThreadedProcess);

static void BM_SharedPtrStringCopyRelease_SingleThreadedProcess(benchmark::State& state) {
  SharedPtrStringCopyRelease(state);
}
BENCHMARK(BM_SharedPtrStringCopyRelease_SingleThreadedProcess);

static void BM_ZStringCopyRelease(benchmark::State& state) {
  makeProcessThreaded();
  ZStringCopyRelease(state);
}
BENCHMARK(BM_ZStringCopyRelease);

static void BM_SharedPtrStringCopyRelease(benchmark::State& state) {
  makeProcessThreaded();
  SharedPtrStringCopyRelease(state);
}
BENCHMARK(BM_SharedPtrStringCopyRelease);
