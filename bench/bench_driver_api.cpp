// A call through the public handle on a simulated session with tracing off: the driver mutex
// (asked of the node, which walks up to the root), the node's operation and its result.

#include <benchmark/benchmark.h>

#include "driver/api/Orvix.h"

namespace {

using Morvane::Orvix::Orvix;

void BM_IdentityGetterTracedOff(benchmark::State& state) {
  Orvix driver("", false, false, "Simulate=true, Model=71422B");
  const auto& identity = driver.Identity();
  for (auto _ : state) benchmark::DoNotOptimize(identity->GetInstrumentManufacturer());
}
BENCHMARK(BM_IdentityGetterTracedOff);

void BM_IdentityModelTracedOff(benchmark::State& state) {
  Orvix driver("", false, false, "Simulate=true, Model=71422B");
  const auto& identity = driver.Identity();
  for (auto _ : state) benchmark::DoNotOptimize(identity->GetInstrumentModel());
}
BENCHMARK(BM_IdentityModelTracedOff);

}  // namespace

// A feature operation through its handle: the trace step (skipped texts), the model read for the
// bare-form choice, the command with the channel number, the simulated exchange and the status
// check (off).
void BM_OutputFrequencySetTracedOff(benchmark::State& state) {
  Orvix driver("", false, false, "Simulate=true, Model=71422B");
  const auto& output = driver.OutputChannels()->GetItem("OutputChannel1")->Output();
  for (auto _ : state) output->SetFrequency(1000.0);
}
BENCHMARK(BM_OutputFrequencySetTracedOff);

void BM_OutputFrequencyGetTracedOff(benchmark::State& state) {
  Orvix driver("", false, false, "Simulate=true, Model=71422B");
  const auto& output = driver.OutputChannels()->GetItem("OutputChannel1")->Output();
  output->SetFrequency(1000.0);
  for (auto _ : state) benchmark::DoNotOptimize(output->GetFrequency());
}
BENCHMARK(BM_OutputFrequencyGetTracedOff);
