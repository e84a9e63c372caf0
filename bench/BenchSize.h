#pragma once

// Sizes of the benchmarks' data. The test build's smoke runs set ORVIX_BENCH_SMOKE: they check
// that every benchmark still runs, not how fast, so they take a small size and stay quick (and
// within their time-outs) in a sanitizer build on a loaded machine.

#include <cstdint>
#include <cstdlib>

namespace Morvane::Bench {

inline bool SmokeRun() {
  static const bool smoke = std::getenv("ORVIX_BENCH_SMOKE") != nullptr;
  return smoke;
}

// `full` when measuring, `smoke` in a smoke run.
inline std::int64_t Size(std::int64_t full, std::int64_t smoke) { return SmokeRun() ? smoke : full; }

}  // namespace Morvane::Bench
