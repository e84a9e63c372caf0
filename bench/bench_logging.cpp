// The cost of tracing: a call below the threshold (what every driver call pays when tracing is
// off) and an accepted call into the memory appender (tracing on). With ORVIX_BENCH_WITH_SPDLOG
// the same message also goes through spdlog's disabled level and its ring-buffer sink.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "logging/Appender.h"
#include "logging/Layout.h"
#include "logging/Logger.h"

#ifdef ORVIX_BENCH_WITH_SPDLOG
#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#endif

using namespace Morvane::Quenly;

namespace {

// The driver's typical entry line: a literal pattern and the argument text.
constexpr const char* kPattern = "OutputChannelOutput.SetFrequency(%1%)";
const std::string kArgument = "value=1000000";
constexpr std::int64_t kClearEvery = 128;  // as many events held as spdlog's ring keeps below

std::shared_ptr<Logger> MemoryLogger(LogLevel level) {
  auto appender = std::make_shared<MemoryAppender>();
  appender->SetLayout(std::make_shared<RegLayout>());
  auto logger = std::make_shared<Logger>();
  logger->SetLevel(level);
  logger->AddAppender(appender);
  return logger;
}

void BM_Quenly_DisabledLog(benchmark::State& state) {
  const std::shared_ptr<ILogger> logger = MemoryLogger(LogLevel::Off);
  for (auto _ : state) {
    logger->Log(LogLevel::Info, kPattern, kArgument);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Quenly_DisabledLog);

void BM_Quenly_MemoryAppender(benchmark::State& state) {
  const std::shared_ptr<ILogger> logger = MemoryLogger(LogLevel::All);
  std::int64_t count = 0;
  for (auto _ : state) {
    logger->Log(LogLevel::Info, kPattern, kArgument);
    if (++count % kClearEvery == 0) logger->Clear();
  }
}
BENCHMARK(BM_Quenly_MemoryAppender);

void BM_Quenly_MemoryAppenderStringMessage(benchmark::State& state) {
  const std::shared_ptr<ILogger> logger = MemoryLogger(LogLevel::All);
  const std::string pattern = kPattern;
  std::int64_t count = 0;
  for (auto _ : state) {
    logger->Log(LogLevel::Info, pattern, kArgument);
    if (++count % kClearEvery == 0) logger->Clear();
  }
}
BENCHMARK(BM_Quenly_MemoryAppenderStringMessage);

#ifdef ORVIX_BENCH_WITH_SPDLOG
std::shared_ptr<spdlog::logger> SpdlogRingLogger(spdlog::level::level_enum level) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(128);
  auto logger = std::make_shared<spdlog::logger>("bench", sink);
  logger->set_level(level);
  return logger;
}

void BM_Spdlog_DisabledLog(benchmark::State& state) {
  const auto logger = SpdlogRingLogger(spdlog::level::off);
  for (auto _ : state) {
    logger->info("OutputChannelOutput.SetFrequency({})", kArgument);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Spdlog_DisabledLog);

void BM_Spdlog_RingBufferSink(benchmark::State& state) {
  const auto logger = SpdlogRingLogger(spdlog::level::trace);
  for (auto _ : state) logger->info("OutputChannelOutput.SetFrequency({})", kArgument);
}
BENCHMARK(BM_Spdlog_RingBufferSink);
#endif

}  // namespace
