#include <benchmark/benchmark.h>

#include <cstring>

#include "core/ZStringData.h"

using namespace Morvane::Lumo::Internal;

// Cost of the flat-call frame on success: one clear on entry, one null test after the call.
static void BM_ZStringDataCopyDestruct(benchmark::State& state) {
  CApiErrorInfo info;
  ZStringData* block = ZStringData_C_API_constructCString(&info, "abc", 3);
  for (auto _ : state) {
    ZStringData* copy = ZStringData_C_API_copy(&info, block);
    checkCApiError(info);
    ZStringData_C_API_destruct(&info, copy);
    benchmark::DoNotOptimize(copy);
  }
  ZStringData_C_API_destruct(&info, block);
}
BENCHMARK(BM_ZStringDataCopyDestruct);
