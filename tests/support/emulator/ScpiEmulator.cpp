/*
 * Serves a SCPI instrument over loopback TCP, with one thread per accepted connection. Each server
 * thread buffers the bytes it receives and cuts them into program messages with FindMessageEnd.
 * Execute splits each message into commands: queries are answered through Answer, and set commands
 * are stored through Remember. The stored values, error queue, event status and command log are
 * shared by every connection and the test's own calls, all under one mutex. The destructor stops
 * accepting before it shuts the connections down and joins their threads.
 */
#include "tests/support/emulator/ScpiEmulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace Morvane::Test {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the definite-length block starting at data[at] == '#', header included; 0 when the
// text there is no well-formed block header; npos when the header or data are not all there yet.
std::size_t BlockSize(const std::string& data, std::size_t at) {
  // With only the '#' present, the digit count has not arrived yet, so the caller must wait for
  // more bytes.
  if (at + 1 >= data.size()) return std::string::npos;
  char d = data[at + 1];
  // A count digit of '0' or a non-digit does not start a definite-length header, so the '#' is
  // then treated as an ordinary byte.
  if (d < '1' || d > '9') return 0;
  std::size_t digits = static_cast<std::size_t>(d - '0');
  if (at + 2 + digits > data.size()) return std::string::npos;
  std::size_t length = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    char c = data[at + 2 + i];
    if (!isDigit(c)) return 0;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  // For example, "#210" followed by ten data bytes gives 2 + 2 + 10 = 14, counted from the '#'.
  std::size_t size = 2 + digits + length;
  return at + size > data.size() ? std::string::npos : size;
}

// Walks a message, calling stop(index) for every byte outside quotes and blocks; returns the index
// where stop said true, data.size() at the end, or npos when a block is incomplete.
template <class Stop>
std::size_t Scan(const std::string& data, std::size_t begin, Stop stop) {
  bool quoted = false;
  for (std::size_t i = begin; i < data.size(); ++i) {
    char c = data[i];
    // A '#', ';' or newline between quotes is text and never ends anything.
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '#') {
      std::size_t size = BlockSize(data, i);
      if (size == std::string::npos) return std::string::npos;
      // The loop adds one after this, so i lands on the first byte after the block; any newline or
      // ';' in the block data is skipped.
      if (size > 0) i += size - 1;
    } else if (!quoted && stop(i)) {
      return i;
    }
  }
  return data.size();
}

std::string Trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only blanks are trimmed; tabs stay.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A value that starts a block must be exactly one well-formed block.
bool IsValidValue(const std::string& value) {
  // Values not starting with '#' are never rejected here.
  if (value.empty() || value[0] != '#') return true;
  std::size_t size = BlockSize(value, 0);
  // Trailing bytes after a complete block also make the value invalid.
  return size != 0 && size != std::string::npos && size == value.size();
}

// A number in the instrument's own answer form ("+1.000000000000000E+03"); other text ("DEF")
// as it was sent.
std::string InstrumentNumber(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto parsed = std::from_chars(text.data(), end, value);
  // Anything that is not wholly a number, such as "DEF" or "1V", comes back unchanged.
  if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end) return text;
  char buffer[40];
  // Fifteen digits after the point: 1000 prints as "1.000000000000000e+03", which becomes
  // "+1.000000000000000E+03".
  auto printed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 15);
  std::string number(buffer, printed.ptr);
  for (char& c : number)
    if (c == 'e') c = 'E';
  return number[0] == '-' ? number : "+" + number;
}

// An apply command ("APPL:SIN", "SOUR2:APPL:SIN") sets the configuration that "APPL?" or
// "SOUR2:APPL?" answers: one quoted string of the shape keyword and the three values.
// Returns false for any other header.
bool RememberApply(std::map<std::string, std::string>& values, const std::string& header, const std::string& value) {
  const std::size_t at = header.rfind("APPL:");
  // "APPL:" must be at the start or follow a header beginning with "SOUR"; in "SOUR2:APPL:SIN" it
  // is found at 6.
  if (at == std::string::npos || (at != 0 && header.compare(0, 4, "SOUR") != 0)) return false;
  // With "SOUR2:APPL:SIN" and "1000, 1 ,0", this builds «"SIN
  // +1.000000000000000E+03,+1.000000000000000E+00,+0.000000000000000E+00"».
  std::string configuration = "\"" + header.substr(at + 5) + " ";
  std::size_t start = 0;
  for (std::size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
    configuration += InstrumentNumber(Trim(value.substr(start, comma - start))) + ",";
  configuration += InstrumentNumber(Trim(value.substr(start))) + "\"";
  // The key ends at "APPL", so the query "SOUR2:APPL?", with its '?' stripped, finds it.
  values[header.substr(0, at + 4)] = configuration;
  return true;
}

void SendAll(int fd, const std::string& data) {
  for (std::size_t sent = 0; sent < data.size();) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    // An interrupted send is retried; any other failure or a zero return drops the rest of the
    // answer silently.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::size_t FindMessageEnd(const std::string& data, std::size_t begin) {
  std::size_t end = Scan(data, begin, [&](std::size_t i) { return data[i] == '\n'; });
  // Running off the end without a newline means the message is still incomplete; npos from an
  // incomplete block passes straight through.
  return end == data.size() ? std::string::npos : end;
}

std::vector<std::string> SplitCommands(const std::string& message) {
  std::vector<std::string> result;
  // Using <= lets the text after the last ';' be taken; empty pieces are dropped, so "A;;B;"
  // yields A and B.
  for (std::size_t start = 0; start <= message.size();) {
    std::size_t end = Scan(message, start, [&](std::size_t i) { return message[i] == ';'; });
    // An incomplete block makes the rest of the message one command.
    if (end == std::string::npos) end = message.size();
    std::string command = Trim(message.substr(start, end - start));
    if (!command.empty()) result.push_back(std::move(command));
    start = end + 1;
  }
  return result;
}

ScpiEmulator::ScpiEmulator(std::string identityText, std::uint16_t requestedPort) : identity(std::move(identityText)) {
  listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) throw std::system_error(errno, std::generic_category(), "emulator socket");
  int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(requestedPort);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    int error = errno;
    ::close(listener);
    throw std::system_error(error, std::generic_category(), "emulator listen");
  }
  // Reads back the port actually bound, which is the ephemeral one when 0 was asked for.
  port = ntohs(address.sin_port);
  acceptor = std::thread([this] { AcceptLoop(); });
}

ScpiEmulator::~ScpiEmulator() {
  // Set before the shutdown, so a connection accepted at that moment is closed instead of getting
  // a server thread.
  stopping = true;
  ::shutdown(listener, SHUT_RDWR);  // wakes accept()
  // After this join no new entries reach connections or servers, so both can be walked safely.
  acceptor.join();
  {
    std::lock_guard guard(lock);
    for (int connection : connections) ::shutdown(connection, SHUT_RDWR);  // wakes recv()
  }
  // Joined outside the lock, because each Serve takes the lock as it ends.
  for (auto& server : servers) server.join();
  for (int connection : connections) ::close(connection);
  ::close(listener);
}

std::string ScpiEmulator::SocketResource() const {
  return "TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET";
}

void ScpiEmulator::AcceptLoop() {
  while (!stopping) {
    int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      // Transient failures are retried; once the listener is shut down, accept fails otherwise and
      // the loop ends.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard guard(lock);
    if (stopping) {
      ::close(connection);
      return;
    }
    connections.push_back(connection);
    servers.emplace_back([this, connection] { Serve(connection); });
  }
}

void ScpiEmulator::Serve(int connection) {
  std::string pending;
  std::size_t scanned = 0;  // messages before this index were answered
  std::vector<char> chunk(1 << 20);
  for (;;) {
    ssize_t n = ::recv(connection, chunk.data(), chunk.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(chunk.data(), static_cast<std::size_t>(n));
    // Each complete message is executed and answered in arrival order before the next one is
    // looked at.
    for (std::size_t end; (end = FindMessageEnd(pending, scanned)) != std::string::npos; scanned = end + 1) {
      std::string answer = Execute(pending.substr(scanned, end - scanned));
      if (!answer.empty()) SendAll(connection, answer);
    }
    // Only the unfinished tail is kept; it is scanned again from its start when more bytes come.
    pending.erase(0, scanned);
    scanned = 0;
  }
  // The descriptor stays open until the destructor, so its number is never reused meanwhile.
  std::lock_guard guard(lock);
  for (int& open : connections)
    if (open == connection) ::shutdown(open, SHUT_RDWR);
}

std::string ScpiEmulator::Execute(const std::string& message) {
  std::vector<std::string> answers;
  for (const std::string& command : SplitCommands(message)) {
    // The lock is held per command, so a test's SetValue or Value never sees a command half
    // applied.
    std::lock_guard guard(lock);
    if (keepCommands) commands.push_back(command);
    std::size_t blank = command.find(' ');
    std::string header = command.substr(0, blank);
    std::string value = blank == std::string::npos ? std::string() : Trim(command.substr(blank + 1));
    // A header ending in '?' is a query; any text after the query header is ignored.
    if (!header.empty() && header.back() == '?') {
      answers.push_back(Answer(header.substr(0, header.size() - 1)));
    } else {
      Remember(header, value);
    }
  }
  // A message without queries sends nothing back, not even a newline.
  if (answers.empty()) return {};
  std::string joined = std::move(answers[0]);
  for (std::size_t i = 1; i < answers.size(); ++i) joined.append(";").append(answers[i]);
  return joined.append("\n");
}

std::string ScpiEmulator::Answer(const std::string& header) {
  if (header == "*IDN") return identity;
  if (header == "*OPC") return "1";
  if (header == "*TST") return "0";  // self test passed
  // Reading the event status also clears it.
  if (header == "*ESR") return std::to_string(std::exchange(eventStatus, 0));
  if (header == "SYST:ERR") {
    if (errors.empty()) return "0,\"No error\"";
    std::string first = errors.front();
    errors.pop_front();
    return first;
  }
  auto it = values.find(header);
  // An unknown header answers empty text, which still takes its place in the joined reply: "A?;B?"
  // with B unset gives "a;" and a newline.
  return it == values.end() ? std::string() : it->second;
}

void ScpiEmulator::Remember(const std::string& header, const std::string& value) {
  // A reset clears the stored values but not the error queue or the event status.
  if (header == "*RST") {
    values.clear();
  } else if (header == "*CLS") {
    errors.clear();
    eventStatus = 0;
  } else if (header == "*OPC") {
    eventStatus |= 0x01;  // operation complete
  } else if (!IsValidValue(value)) {
    errors.push_back("-161,\"Invalid block data\"");
    eventStatus |= 0x20;  // command error
  } else if (!value.empty() && !RememberApply(values, header, value)) {
    values[header] = value;
  }
}

void ScpiEmulator::SetValue(const std::string& header, const std::string& value) {
  std::lock_guard guard(lock);
  values[header] = value;
}

std::string ScpiEmulator::Value(const std::string& header) const {
  std::lock_guard guard(lock);
  auto it = values.find(header);
  return it == values.end() ? std::string() : it->second;
}

void ScpiEmulator::PushError(const std::string& error) {
  std::lock_guard guard(lock);
  errors.push_back(error);
}

std::vector<std::string> ScpiEmulator::Commands() const {
  std::lock_guard guard(lock);
  return commands;
}

void ScpiEmulator::KeepCommands(bool keep) {
  std::lock_guard guard(lock);
  keepCommands = keep;
}

}  // namespace Morvane::Test
