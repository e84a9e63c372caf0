#pragma once

// A loopback TCP instrument that answers as a script says, for the real I/O path with an
// instrument that answers late, slowly, twice or never. It handles the messages it receives one
// after another, as an instrument does: each message's answers are sent after their delays, before
// the next message is looked at. Its SOCKET resource is opened through the test VISA library.
//
// Three ways to script it: a list of steps, the n-th line other than "*IDN?" answered by the n-th
// step ("*IDN?", also after "*STB?" queries, always answered at once with the identity); a
// function from each line to its answers; or a reader of the byte stream that hands out the
// messages it ends, for an instrument whose messages are not lines (a string or block that holds a
// newline, or takes in what comes after it: see ProgramInstrument.h).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Morvane::Test {

class ScriptedInstrument {
 public:
  static constexpr const char* kIdentity = "Morvane Technologies,71422B,MY0001,1.0.0";

  // One answer and its newline, after a delay counted from the previous answer of the same line,
  // or from the line's arrival; all at once or, with a pace, one byte at a time with the pace
  // between bytes. Without `newline` the text goes out as it is: a response whose end never
  // comes (see CutShortBlock).
  struct Answer {
    std::string text;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds pace{0};
    bool newline = true;
  };
  using Responder = std::function<std::vector<Answer>(const std::string& line)>;

  // A message the instrument has read whole (its bytes, without the newline that ended it), and
  // its answers, asked for when the instrument comes to it.
  struct Message {
    std::string text;
    std::function<std::vector<Answer>()> answers;
  };
  // Fed every byte received, in order, as it comes; hands out the messages it ends.
  using StreamReader = std::function<std::vector<Message>(std::string_view bytes)>;

  // One line's answer: none when empty; `twice` sends it a second time right after.
  struct Step {
    std::string answer;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds pace{0};
    bool twice = false;
  };

  explicit ScriptedInstrument(Responder responder) : read(ByLines(std::move(responder))) { Listen(); }
  explicit ScriptedInstrument(std::vector<Step> steps, std::string identity = kIdentity)
      : read(ByLines(FromSteps(std::move(steps), std::move(identity)))) {
    Listen();
  }
  explicit ScriptedInstrument(StreamReader reader) : read(std::move(reader)) { Listen(); }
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

  // Waits until `count` messages have been received; until the answers of the first `count`
  // messages have been sent.
  void WaitUntilReceived(std::size_t count) {
    Wait([&] { return received.size() >= count; });
  }
  void WaitUntilAnswered(std::size_t count) {
    Wait([&] { return answered >= count; });
  }

  // Waits until every message received has been answered and no further message has come for
  // `quiet`: once the driver has stopped writing, the instrument has nothing more to send.
  void WaitUntilIdle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100)) {
    std::unique_lock lock(mutex);
    for (;;) {
      if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return answered == received.size(); }))
        throw std::runtime_error("the instrument stays busy");
      const std::size_t seen = received.size();
      if (!changed.wait_for(lock, quiet, [&] { return received.size() != seen; })) return;
    }
  }

  // How many messages have had all their answers sent.
  [[nodiscard]] std::size_t Answered() {
    const std::lock_guard lock(mutex);
    return answered;
  }

  [[nodiscard]] std::vector<std::string> Received() {
    const std::lock_guard lock(mutex);
    return received;
  }

 public:
  // A definite-length block whose header claims `claimed` bytes of data of which only `data` is
  // sent, and nothing after it: an instrument that stopped part-way through a transfer.
  static Answer CutShortBlock(std::uint64_t claimed, std::string data) {
    const std::string length = std::to_string(claimed);
    return {"#" + std::to_string(length.size()) + length + std::move(data), {}, {}, false};
  }

  // The answer to "*IDN?" with as many "*STB?" before it as it likes ("*STB?;*IDN?"): a status
  // byte of 0 for each, then the identity line, joined by ";". Empty for any other line.
  static std::string IdentityAnswer(const std::string& line, const std::string& identity = kIdentity) {
    std::string answer;
    std::size_t at = 0;
    for (; line.compare(at, 6, "*STB?;") == 0; at += 6) answer += "0;";
    return line.compare(at, std::string::npos, "*IDN?") == 0 ? answer + identity : std::string();
  }

 private:
  // Each line is a message, answered by the responder.
  static StreamReader ByLines(Responder responder) {
    auto respond = std::make_shared<Responder>(std::move(responder));
    return [respond, pending = std::string()](std::string_view bytes) mutable {
      pending.append(bytes);
      std::vector<Message> lines;
      for (std::size_t newline; (newline = pending.find('\n')) != std::string::npos; pending.erase(0, newline + 1)) {
        std::string line = pending.substr(0, newline);
        lines.push_back({line, [respond, line] { return (*respond)(line); }});
      }
      return lines;
    };
  }

  static Responder FromSteps(std::vector<Step> steps, std::string identity) {
    auto next = std::make_shared<std::size_t>(0);
    return [steps = std::move(steps), identity = std::move(identity), next](const std::string& line) {
      if (const std::string answer = IdentityAnswer(line, identity); !answer.empty()) return std::vector<Answer>{{answer}};
      const std::size_t index = (*next)++;
      if (index >= steps.size() || steps[index].answer.empty()) return std::vector<Answer>{};
      const Step& step = steps[index];
      std::vector<Answer> answers{{step.answer, step.delay, step.pace}};
      if (step.twice) answers.push_back({step.answer, {}, step.pace});
      return answers;
    };
  }

  void Listen() {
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
    std::deque<Message> pending;
    char buffer[4096];
    for (;;) {
      while (pending.empty()) {
        const ssize_t n = ::recv(accepted, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        for (Message& message : read(std::string_view(buffer, static_cast<std::size_t>(n))))
          pending.push_back(std::move(message));
      }
      const Message message = std::move(pending.front());
      pending.pop_front();
      {
        const std::lock_guard lock(mutex);
        received.push_back(message.text);
        changed.notify_all();
      }
      for (const Answer& answer : message.answers()) {
        std::this_thread::sleep_for(answer.delay);
        const bool sent = answer.newline ? Send(accepted, answer.text + "\n", answer.pace)
                                         : Send(accepted, answer.text, answer.pace);  // no copy of a large block
        if (!sent) return;
      }
      const std::lock_guard lock(mutex);
      ++answered;
      changed.notify_all();
    }
  }

  // False once the connection is gone (the client closed it, or the destructor shut it down).
  static bool Send(int socket, const std::string& bytes, std::chrono::milliseconds pace) {
    if (pace == std::chrono::milliseconds::zero())
      return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (at > 0) std::this_thread::sleep_for(pace);
      if (::send(socket, bytes.data() + at, 1, MSG_NOSIGNAL) != 1) return false;
    }
    return true;
  }

  StreamReader read;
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
