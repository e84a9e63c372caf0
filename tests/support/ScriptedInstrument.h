#pragma once

// A loopback TCP instrument that follows a script, for the real I/O path with an instrument that
// answers late, slowly or never: the n-th line it receives is answered with the n-th step's text
// after the step's delay (an empty text: no answer), all at once or, with a pace, one byte at a
// time with the pace between bytes. Its SOCKET resource is opened through the test VISA library.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Morvane::Test {

class ScriptedInstrument {
 public:
  struct Step {
    std::string answer;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds pace{0};
  };

  explicit ScriptedInstrument(std::vector<Step> steps) : script(std::move(steps)) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (listener >= 0) ::close(listener);
      throw std::runtime_error("no loopback port");
    }
    port = ntohs(address.sin_port);
    server = std::thread([this] { Serve(); });
  }
  ~ScriptedInstrument() {
    ::shutdown(listener, SHUT_RDWR);
    {
      const std::lock_guard lock(mutex);
      if (connection >= 0) ::shutdown(connection, SHUT_RDWR);
    }
    server.join();
    if (connection >= 0) ::close(connection);
    ::close(listener);
  }
  ScriptedInstrument(const ScriptedInstrument&) = delete;
  ScriptedInstrument& operator=(const ScriptedInstrument&) = delete;

  [[nodiscard]] std::string SocketResource() const { return "TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET"; }

  // Waits until `count` lines have been received; until step `index` has been answered (its
  // answer sent).
  void WaitUntilReceived(std::size_t count) {
    Wait([&] { return received.size() >= count; });
  }
  void WaitUntilAnswered(std::size_t index) {
    Wait([&] { return answered > index; });
  }

  [[nodiscard]] std::vector<std::string> Received() {
    const std::lock_guard lock(mutex);
    return received;
  }

 private:
  template <class Done>
  void Wait(Done done) {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::seconds(20), done)) throw std::runtime_error("the instrument waits in vain");
  }

  void Serve() {
    const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) return;
    {
      const std::lock_guard lock(mutex);
      connection = accepted;
    }
    std::string pending;
    char buffer[4096];
    for (std::size_t step = 0;; ++step) {
      std::size_t newline;
      while ((newline = pending.find('\n')) == std::string::npos) {
        const ssize_t n = ::recv(accepted, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(n));
      }
      {
        const std::lock_guard lock(mutex);
        received.push_back(pending.substr(0, newline));
        changed.notify_all();
      }
      pending.erase(0, newline + 1);
      if (step < script.size() && !script[step].answer.empty()) {
        std::this_thread::sleep_for(script[step].delay);
        if (!Send(accepted, script[step].answer + "\n", script[step].pace)) return;
      }
      const std::lock_guard lock(mutex);
      answered = step + 1;
      changed.notify_all();
    }
  }

  // False once the connection is gone (the client closed it, or the destructor shut it down).
  static bool Send(int socket, const std::string& answer, std::chrono::milliseconds pace) {
    if (pace == std::chrono::milliseconds::zero())
      return ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(answer.size());
    for (std::size_t at = 0; at < answer.size(); ++at) {
      if (at > 0) std::this_thread::sleep_for(pace);
      if (::send(socket, answer.data() + at, 1, MSG_NOSIGNAL) != 1) return false;
    }
    return true;
  }

  std::vector<Step> script;
  int listener = -1;
  int connection = -1;
  std::uint16_t port = 0;
  std::thread server;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> received;
  std::size_t answered = 0;
};

}  // namespace Morvane::Test
