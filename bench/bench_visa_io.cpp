// The driver's VISA I/O against a plain socket client, both talking to the loopback SCPI emulator:
// reading a 64 MB definite-length block whose data holds newline bytes, a short query round trip,
// a 1 MB message of values that ends in a query, and a 1 MB block of float32 sine samples (one
// byte in 12 a "?", bench/SineSamples.h) or of a setup script (a query every 22 bytes,
// bench/BlockWrites.h) that ends in a query. The VISA path runs over the test VISA library's
// SOCKET resources (real TCP). Both clients read into fresh memory, as any caller does (no
// allocator settings). The look at what the caller writes is measured on its own in
// bench_step_tracker.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/BenchSize.h"
#include "bench/BlockWrites.h"
#include "bench/SineSamples.h"
#include "driver/io/VisaInstrumentIo.h"
#include "tests/support/emulator/ScpiEmulator.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace {

using Morvane::OstrelLibraries::ScpiIoSupport::VisaInstrumentIo;
using Morvane::Test::ScpiEmulator;

const std::size_t kBlockBytes = static_cast<std::size_t>(Morvane::Bench::Size(64 << 20, 64 << 10));
const std::size_t kMessageBytes = static_cast<std::size_t>(Morvane::Bench::Size(1 << 20, 4 << 10));

// A list of values as a caller writes one, about kMessageBytes long, then a query: every byte is
// read for a separator before the query is found.
std::string ValuesThenQuery() {
  std::string message = "VOLT:LIST ";
  for (int value = 0; message.size() < kMessageBytes; ++value) message += std::to_string(value % 1000) + ',';
  message.back() = ';';
  return message + "*OPC?";
}

// A waveform: kMessageBytes of float32 sine samples.
std::string SineBlockThenQuery() { return Morvane::Bench::ArbBlockThenQuery(Morvane::Bench::BigEndianSine<std::string>(kMessageBytes)); }

// A setup script of kMessageBytes kept in the instrument (a macro, a stored program).
std::string ScriptBlockThenQuery() { return Morvane::Bench::ArbBlockThenQuery(Morvane::Bench::SetupScript(kMessageBytes)); }

// One emulator for the whole run, holding a block of random bytes (newlines included), 64 MB
// when measuring.
ScpiEmulator& Emulator() {
  static ScpiEmulator emulator("Morvane,Emulator,0,1.0");
  static bool filled = [] {
    std::mt19937_64 random(42);
    std::string data(kBlockBytes, '\0');
    for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
      std::uint64_t word = random();
      std::memcpy(&data[i], &word, 8);
    }
    const std::string length = std::to_string(data.size());
    emulator.SetValue("DATA", "#" + std::to_string(length.size()) + length + data);
    return true;
  }();
  (void)filled;
  return emulator;
}

// A plain blocking TCP client: the baseline.
class PlainClient {
 public:
  explicit PlainClient(std::uint16_t port) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("connect failed");
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~PlainClient() { ::close(fd); }

  void Send(const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
      ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("send failed");
      sent += static_cast<std::size_t>(n);
    }
  }
  // A response line without blocks.
  std::string ReadLine() {
    std::string line;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) throw std::runtime_error("recv failed");
      line.append(buffer, static_cast<std::size_t>(n));
      if (line.back() == '\n') return line.substr(0, line.size() - 1);
    }
  }
  // A response that is one definite-length block and a newline: the header tells the size.
  std::string ReadBlock() {
    std::string response(64, '\0');
    std::size_t got = 0, size = 0;
    while (size == 0 || got < size) {
      if (size == 0 && got >= 2 && got >= 2u + static_cast<std::size_t>(response[1] - '0')) {
        std::size_t digits = static_cast<std::size_t>(response[1] - '0');
        size = 2 + digits + std::stoull(response.substr(2, digits)) + 1;
        response.resize(size);
      }
      std::size_t room = size == 0 ? 2 + 9 - got : size - got;
      ssize_t n = ::recv(fd, &response[got], room, 0);
      if (n <= 0) throw std::runtime_error("recv failed");
      got += static_cast<std::size_t>(n);
    }
    response.pop_back();
    return response;
  }

 private:
  int fd;
};

// Linking the test VISA library by a call of its own also makes the driver's dlopen find it.
std::shared_ptr<VisaInstrumentIo> OpenVisa() {
  Morvane::Test::FakeVisa::Reset();
  auto loader = std::make_shared<Morvane::Visa::VisaLoader>();
  loader->Load();
  auto io = std::make_shared<VisaInstrumentIo>(Emulator().SocketResource(), loader, nullptr);
  io->SetTimeout(60000);  // a smoke run in a sanitizer build on a loaded machine must meet it
  // As the driver opens a session: the identity answer marks where stale answers end, should the
  // session fall out of step, and a raw socket's writes are looked at for identity queries.
  io->WriteString("*IDN?");
  io->SetIdentityResponse(io->ReadString());
  return io;
}

void PlainSocketBlockRead(benchmark::State& state) {
  PlainClient client(Emulator().Port());
  for (auto _ : state) {
    client.Send("DATA?\n");
    benchmark::DoNotOptimize(client.ReadBlock());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockBytes));
}
BENCHMARK(PlainSocketBlockRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void VisaBlockRead(benchmark::State& state) {
  auto io = OpenVisa();
  for (auto _ : state) {
    io->WriteString("DATA?");
    benchmark::DoNotOptimize(io->ReadString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockBytes));
}
BENCHMARK(VisaBlockRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainSocketQuery(benchmark::State& state) {
  PlainClient client(Emulator().Port());
  for (auto _ : state) {
    client.Send("*OPC?\n");
    benchmark::DoNotOptimize(client.ReadLine());
  }
}
BENCHMARK(PlainSocketQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

void VisaQuery(benchmark::State& state) {
  auto io = OpenVisa();
  for (auto _ : state) {
    io->WriteString("*OPC?");
    benchmark::DoNotOptimize(io->ReadString());
  }
}
BENCHMARK(VisaQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One long message that ends in a query, then its answer: over a plain socket, and through the
// VISA I/O (which adds the newline itself).
void PlainSocketMessageThenQuery(benchmark::State& state, const std::string& text) {
  Emulator().KeepCommands(false);
  PlainClient client(Emulator().Port());
  const std::string message = text + '\n';
  for (auto _ : state) {
    client.Send(message);
    benchmark::DoNotOptimize(client.ReadLine());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

void VisaMessageThenQuery(benchmark::State& state, const std::string& message) {
  Emulator().KeepCommands(false);
  auto io = OpenVisa();
  for (auto _ : state) {
    io->WriteString(message);
    benchmark::DoNotOptimize(io->ReadString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (message.size() + 1)));
}

void PlainSocketValuesThenQuery(benchmark::State& state) { PlainSocketMessageThenQuery(state, ValuesThenQuery()); }
BENCHMARK(PlainSocketValuesThenQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

void VisaValuesThenQuery(benchmark::State& state) { VisaMessageThenQuery(state, ValuesThenQuery()); }
BENCHMARK(VisaValuesThenQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PlainSocketSineBlockThenQuery(benchmark::State& state) { PlainSocketMessageThenQuery(state, SineBlockThenQuery()); }
BENCHMARK(PlainSocketSineBlockThenQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

void VisaSineBlockThenQuery(benchmark::State& state) { VisaMessageThenQuery(state, SineBlockThenQuery()); }
BENCHMARK(VisaSineBlockThenQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PlainSocketScriptBlockThenQuery(benchmark::State& state) {
  PlainSocketMessageThenQuery(state, ScriptBlockThenQuery());
}
BENCHMARK(PlainSocketScriptBlockThenQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

void VisaScriptBlockThenQuery(benchmark::State& state) { VisaMessageThenQuery(state, ScriptBlockThenQuery()); }
BENCHMARK(VisaScriptBlockThenQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
