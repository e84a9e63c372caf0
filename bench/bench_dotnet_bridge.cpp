// The frame of the flat functions for .NET callers against the direct call of the member.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "bridge/dotnet/FlatCall.h"
#include "bridge/dotnet/FlatExports.h"
#include "driver/api/Orvix.h"

namespace {

using namespace Morvane::Orvix::Bridge::Flat;

struct Probe {
  double scale = 1.5;
  // Not inlined, so that both sides pay one real call.
  [[gnu::noinline]] double Scale(int a, double b) const { return scale * a + b; }
  [[gnu::noinline]] std::string Name() const { return name; }
  [[gnu::noinline]] double Sum(const Morvane::Quenly::AnyVector<double>& v) const {
    const auto* span = v.GetSpan();
    return span->count > 0 ? span->data[0] + span->data[span->count - 1] : 0.0;
  }
  std::string name = "STU71312A";
};

// What a managed wrapper registers: strings come back as a pointer to a reused buffer.
char managed[256];
void* MakeString(const char* text) {
  std::strncpy(managed, text, sizeof managed - 1);
  return managed;
}
void Ignore(const char*) {}

struct Registration {
  Registration() {
    SWIGRegisterStringCallback_OrvixApi(0, MakeString);
    runtime_errorRegisterCallback(0, Ignore);
  }
} registration;

void BM_DirectCall(benchmark::State& state) {
  auto probe = std::make_shared<Probe>();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(probe->Scale(++i, 0.5));
}
BENCHMARK(BM_DirectCall);

void BM_FlatCallPlainValues(benchmark::State& state) {
  auto probe = std::make_shared<Probe>();
  void* handle = &probe;
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(Export<DoubleResult, Shared<Probe>, IntArg, DoubleArg>::Run(
        [](Probe& p, int a, double b) { return p.Scale(a, b); }, handle, ++i, 0.5));
}
BENCHMARK(BM_FlatCallPlainValues);

void BM_DirectStringCall(benchmark::State& state) {
  auto probe = std::make_shared<Probe>();
  for (auto _ : state) benchmark::DoNotOptimize(MakeString(probe->Name().c_str()));
}
BENCHMARK(BM_DirectStringCall);

// Domain id, shared lock, lookup and callback on top of the member's string.
void BM_FlatCallStringResult(benchmark::State& state) {
  auto probe = std::make_shared<Probe>();
  void* handle = &probe;
  for (auto _ : state)
    benchmark::DoNotOptimize(Export<StringResult, Shared<Probe>>::Run([](Probe& p) { return p.Name(); }, handle));
}
BENCHMARK(BM_FlatCallStringResult);

// The same cost for 10 and 10^6 elements: the member sees the caller's block.
void BM_FlatCallArrayArgument(benchmark::State& state) {
  auto probe = std::make_shared<Probe>();
  void* handle = &probe;
  std::vector<double> elements(static_cast<std::size_t>(state.range(0)), 1.0);
  unsigned char block[28];
  const std::int32_t size = 28;
  const long long address = static_cast<long long>(reinterpret_cast<std::uintptr_t>(elements.data()));
  const long long count = state.range(0);
  const long long none = 0;
  std::memcpy(block, &size, 4);
  std::memcpy(block + 4, &address, 8);
  std::memcpy(block + 12, &count, 8);
  std::memcpy(block + 20, &none, 8);
  for (auto _ : state)
    benchmark::DoNotOptimize(Export<DoubleResult, Shared<Probe>, ArrayArg<double>>::Run(
        [](Probe& p, const Morvane::Quenly::AnyVector<double>& v) { return p.Sum(v); }, handle, block));
}
BENCHMARK(BM_FlatCallArrayArgument)->Arg(10)->Arg(Morvane::Bench::Size(1000000, 1000));

// A generated export against the member it calls, on a simulated driver with tracing off.
void BM_HandleGetSimulate(benchmark::State& state) {
  Morvane::Orvix::Orvix driver("", false, false, "Simulate=true");
  auto operation = driver.DriverOperation();
  for (auto _ : state) benchmark::DoNotOptimize(operation->GetSimulate());
}
BENCHMARK(BM_HandleGetSimulate);

void BM_FlatGetSimulate(benchmark::State& state) {
  Morvane::Orvix::Orvix driver("", false, false, "Simulate=true");
  auto operation = driver.DriverOperation();
  void* handle = &operation;
  for (auto _ : state) benchmark::DoNotOptimize(CSharp_MorvanefOrvixfBridge_IviDriverOperation_GetSimulate___(handle));
}
BENCHMARK(BM_FlatGetSimulate);

}  // namespace
