#pragma once

// A SCPI instrument on a loopback TCP port, for the real I/O path without hardware. Program
// messages end at a newline outside quotes and definite-length blocks; commands are split at ";".
// A set command is remembered under its header and a query answers the value last set under the
// same header (empty text when none), as the driver's simulation does. An apply command
// ("SOUR1:APPL:SIN 1000,1,0") sets what its query ("SOUR1:APPL?") answers, as an instrument
// reports it: one quoted string, «"SIN +1.000000000000000E+03,+1.000000000000000E+00,..."».
// Built in: "*IDN?", "*RST", "*CLS", "*ESR?", "*OPC", "*OPC?", "SYST:ERR?". The answers of one
// message are joined by ";" and end in a newline. A malformed definite-length block in a command
// queues error -161.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Morvane::Test {

class ScpiEmulator {
 public:
  // Starts listening on 127.0.0.1:`port` (0: an ephemeral port) and serves until destroyed.
  explicit ScpiEmulator(std::string identity = "Morvane,Emulator,0,1.0", std::uint16_t port = 0);
  ~ScpiEmulator();
  ScpiEmulator(const ScpiEmulator&) = delete;
  ScpiEmulator& operator=(const ScpiEmulator&) = delete;

  std::uint16_t Port() const { return port; }
  // "TCPIP0::127.0.0.1::<port>::SOCKET"
  std::string SocketResource() const;

  // Sets the value a query of `header` answers (a definite-length block is given whole).
  void SetValue(const std::string& header, const std::string& value);
  // The value last set under `header`, empty when none.
  std::string Value(const std::string& header) const;
  // Queues an entry of the error queue, such as «-222,"Data out of range"».
  void PushError(const std::string& error);
  // Every command received, in order, as sent (blocks included), while they are kept (the
  // default). A benchmark that sends large blocks turns keeping off, so that memory does not
  // grow with every message.
  std::vector<std::string> Commands() const;
  void KeepCommands(bool keep);

 private:
  void AcceptLoop();
  void Serve(int connection);
  std::string Execute(const std::string& message);
  std::string Answer(const std::string& header);
  void Remember(const std::string& header, const std::string& value);

  std::string identity;
  int listener = -1;
  std::uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptor;

  mutable std::mutex lock;
  std::vector<int> connections;
  std::vector<std::thread> servers;
  std::map<std::string, std::string> values;
  std::deque<std::string> errors;
  int eventStatus = 0;
  std::vector<std::string> commands;
  bool keepCommands = true;
};

// Where the program message that starts at `begin` ends: the index of its newline, or npos when
// more bytes are needed. Newlines inside quoted strings and definite-length blocks do not count.
std::size_t FindMessageEnd(const std::string& data, std::size_t begin);

// The commands of one program message, split at ";" outside quotes and blocks, blanks trimmed.
std::vector<std::string> SplitCommands(const std::string& message);

}  // namespace Morvane::Test
