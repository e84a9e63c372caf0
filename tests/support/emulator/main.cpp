// The SCPI emulator as a program: serves on a loopback port until interrupted.
// Usage: orvix_scpi_emulator [port] [identity]   (port 0 or none: an ephemeral port)

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tests/support/emulator/ScpiEmulator.h"

int main(int argc, char** argv) {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Blocked before the emulator starts its threads, so only sigwait below receives them.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (port < 0 || port > 65535) {
      std::fprintf(stderr, "port out of range: %s\n", argv[1]);
      return 2;
    }
    Morvane::Test::ScpiEmulator emulator(argc > 2 ? argv[2] : "Morvane,Emulator,0,1.0", static_cast<std::uint16_t>(port));
    std::printf("%s\n", emulator.SocketResource().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "emulator failed: %s\n", e.what());
    return 1;
  }
}
