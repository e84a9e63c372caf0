// Whole-file download on a simulated 71422B with tracing off, through the public handle, against
// the floor of reading the same file once into a buffer of its size and copying it once.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/api/Orvix.h"
#include "driver/features/services/HostFile.h"

namespace {

using Morvane::Orvix::Orvix;

constexpr std::size_t kFileBytes = 16u << 20;  // 16 MiB

// Buffers of 16 MiB come from the heap and stay there between iterations. Without this glibc
// maps every such buffer afresh, and the page faults of new memory (slow on a loaded host) would
// outweigh the work measured, differently for each benchmark.
[[maybe_unused]] const bool kHeapForLargeBuffers =
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20) == 1 && ::mallopt(M_TRIM_THRESHOLD, 512 << 20) == 1;

// A 16 MiB file of varied bytes in the temporary directory, removed at the end.
class HostFile {
 public:
  HostFile()
      : path_(std::filesystem::temp_directory_path() / ("orvix_bench_download_" + std::to_string(::getpid()))) {
    std::vector<char> bytes(kFileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~HostFile() { std::filesystem::remove(path_); }
  [[nodiscard]] std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

void BM_DownloadFile16MiBTracedOff(benchmark::State& state) {
  HostFile file;
  Orvix driver("", false, false, "Simulate=true, Model=71422B");
  const auto& memory = driver.Memory();
  for (auto _ : state) memory->DownloadFile(file.Path(), "f.arb");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_DownloadFile16MiBTracedOff)->Unit(benchmark::kMillisecond);

// The floor: the file read whole, then copied once into a command-sized text.
void BM_ReadFileAndCopyOnce16MiB(benchmark::State& state) {
  HostFile file;
  for (auto _ : state) {
    const std::vector<unsigned char> bytes = Morvane::Orvix::ReadHostFile(file.Path());
    std::string command(bytes.size(), '\0');
    std::memcpy(command.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(command.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_ReadFileAndCopyOnce16MiB)->Unit(benchmark::kMillisecond);

}  // namespace
