#pragma once

// Block downloads as a caller writes them, for the benchmarks of what the session makes of a write:
// the message that carries a block, and a setup script to send in one.

#include <cstddef>
#include <random>
#include <string>

namespace Morvane::Bench {

// `data` in a definite-length block of an arbitrary-waveform download, then a query (no newline).
inline std::string ArbBlockThenQuery(const std::string& data) {
  const std::string length = std::to_string(data.size());
  return "DATA:ARB w,#" + std::to_string(length.size()) + length + data + ";*OPC?";
}

// A setup script as a caller sends one in a block (a macro, a stored program): lines of commands
// and queries with varied numbers, separated by ";" and newlines, a query every 22 bytes. Read as
// program messages (by an instrument that rejects the block's unit) nearly every "?" begins one.
// `bytes` of it, cut wherever that falls.
inline std::string SetupScript(std::size_t bytes) {
  std::mt19937_64 random(11);
  std::string script;
  while (script.size() < bytes) {
    const std::string channel = std::to_string(1 + random() % 2);
    const std::string frequency = std::to_string(1 + random() % 100000);
    const std::string volts = std::to_string(random() % 1000);
    const std::string source = ":SOUR" + channel;
    switch (random() % 4) {
      case 0:
        script += source + ":FREQ " + frequency + ';' + source + ":VOLT 0." + volts + ';' + source + ":FREQ?\n";
        break;
      case 1: script += ":OUTP" + channel + (random() % 2 != 0 ? " ON" : " OFF") + ";*OPC?\n"; break;
      case 2: script += source + ":VOLT?\n"; break;
      default: script += "SYST:ERR?\n";
    }
  }
  script.resize(bytes);
  return script;
}

}  // namespace Morvane::Bench
