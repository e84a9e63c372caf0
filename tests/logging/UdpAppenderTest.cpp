/*
 * Checks UdpAppender against a LoopbackReceiver, a UDP socket bound to a random free loopback port
 * that Receive polls with a timeout. The fixture registers named layouts and configures each
 * appender with the receiver's port. Tests cover port validation, one datagram per event carrying
 * the layout's text, and the cut of oversized payloads. They also cover silence after Close, with
 * no listener, after a failed address lookup and when the appender was never configured. The last
 * test shows a CachingLogger switching to immediate delivery once a UDP appender is added.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "LoggingTestSupport.h"
#include "logging/LogManager.h"
#include "logging/Logger.h"
#include "logging/UdpAppender.h"

using namespace Morvane::Quenly;
using Morvane::Quenly::Test::CaptureStream;
using Morvane::Quenly::Test::PlainLayout;
using Morvane::Quenly::Test::Props;

namespace {

// A UDP socket bound to a free loopback port in the range the appender accepts.
class LoopbackReceiver {
 public:
  LoopbackReceiver() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Enlarges the receive buffer so several large datagrams can wait before Receive reads them.
    const int size = 1 << 20;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    // Seeding with the process id gives separate test processes different port sequences.
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    for (int attempt = 0; attempt < 200 && port_ == 0; ++attempt) {
      // Candidates run from 49152 to 65151, inside the range ChooseUdpPort accepts.
      const auto candidate = static_cast<std::uint16_t>(49152 + random() % 16000);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(candidate);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // port_ stays 0 if all 200 attempts fail, and SetUp asserts against that.
      if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) port_ = candidate;
    }
  }
  ~LoopbackReceiver() { ::close(socket_); }
  std::uint16_t Port() const { return port_; }

  // The next datagram, or "<none>" when nothing arrives in time.
  std::string Receive(int milliseconds = 2000) {
    pollfd ready{socket_, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) != 1) return "<none>";
    // 70000 bytes exceeds any UDP payload, so recv never truncates a datagram.
    std::string datagram(70000, '\0');
    const ssize_t size = ::recv(socket_, datagram.data(), datagram.size(), 0);
    // A failed recv yields an empty string.
    datagram.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return datagram;
  }

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

class UdpAppenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogManager::AddLayout("udp-plain", std::make_shared<PlainLayout>());
    LogManager::AddLayout("udp-reg", std::make_shared<RegLayout>());
    ASSERT_NE(receiver_.Port(), 0);
  }
  std::shared_ptr<UdpAppender> Appender(const std::string& layout = "udp-plain") {
    auto appender = std::make_shared<UdpAppender>();
    // The Layout value names a layout registered in SetUp.
    appender->Configure(Props({{"Layout", layout}, {"Port", std::to_string(receiver_.Port())}}));
    return appender;
  }
  static std::shared_ptr<AbstractLoggingEvent> Event(const std::string& message) {
    return std::make_shared<SimpleLoggingEvent>(LogLevel::Info, message);
  }

  LoopbackReceiver receiver_;
};

// Ports from 49152 to 65535 are accepted, and anything else, including empty or non-numeric text,
// gives 51515. An appender configured with 49151 uses 51515 and still opens.
TEST(UdpPort, OnlyTheDynamicRangeIsAccepted) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"49151", 51515}, {"65536", 51515}, {"abc", 51515}, {"49152", 49152}, {"65535", 65535}, {"", 51515}};
  for (const auto& [text, port] : cases) EXPECT_EQ(ChooseUdpPort(text), port) << text;
  LogManager::AddLayout("udp-port-layout", std::make_shared<PlainLayout>());
  UdpAppender appender;
  appender.Configure(Props({{"Layout", "udp-port-layout"}, {"Port", "49151"}}));
  EXPECT_EQ(appender.GetPort(), 51515u);
  EXPECT_TRUE(appender.IsOpened());
}

TEST_F(UdpAppenderTest, SendsOneDatagramPerEventWithTheLayoutText) {
  auto appender = Appender("udp-reg");
  appender->Append(Event("first"));
  appender->Append(Event("second"));
  const std::string first = receiver_.Receive();
  // The whole RegLayout text of the first event is compared exactly.
  EXPECT_EQ(first, "   Info\x08-\x08  0.000000 s \x08      0 nS \x08" "first\n");
  const std::string second = receiver_.Receive();
  // The second event's stamps differ, so only its start and end are compared.
  EXPECT_EQ(second.substr(0, 8), "   Info\x08");
  EXPECT_EQ(second.substr(second.size() - 8), "\x08second\n");
}

TEST_F(UdpAppenderTest, CutsLongPayloads) {
  auto appender = Appender();
  // The layout adds a line end, so a message of n-1 characters gives an n-byte payload.
  const std::pair<std::size_t, std::size_t> cases[] = {{70000, 65507}, {65507, 65507}, {65508, 65507}};
  for (const auto& [payload, sent] : cases) {
    appender->Append(Event(std::string(payload - 1, 'x')));
    const std::string datagram = receiver_.Receive();
    ASSERT_EQ(datagram.size(), sent) << payload;
    if (payload > 65507) {
      EXPECT_EQ(datagram.substr(65504), "...") << payload;
      EXPECT_EQ(datagram.substr(0, 65504), std::string(65504, 'x'));
    } else {
      EXPECT_EQ(datagram.back(), '\n');
    }
  }
}

// After Close, Append sends nothing, though IsOpened still reports true. The receiver waits only
// 200 ms.
TEST_F(UdpAppenderTest, CloseSilencesTheSocket) {
  auto appender = Appender();
  appender->Close();
  appender->Append(Event("after close"));
  EXPECT_TRUE(appender->IsOpened());
  EXPECT_EQ(receiver_.Receive(200), "<none>");
}

// The probe socket is closed when its scope ends, so nothing listens on that port. Sends to it
// still do not throw.
TEST(UdpAppender, NobodyListeningIsNoFailure) {
  LogManager::AddLayout("udp-nobody", std::make_shared<PlainLayout>());
  std::string port;
  {
    LoopbackReceiver probe;  // a port that was free a moment ago, and has nobody now
    port = std::to_string(probe.Port());
  }
  UdpAppender appender;
  appender.Configure(Props({{"Layout", "udp-nobody"}, {"Port", port}}));
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(appender.Append(std::make_shared<SimpleLoggingEvent>(LogLevel::Info, "x")));
}

// A failed lookup writes two lines to std::cerr and leaves the appender unopened. Its Append stays
// quiet, so the next appender still receives the event.
TEST(UdpAppender, AnUnresolvableAddressLeavesItSilent) {
  LogManager::AddLayout("udp-unresolvable", std::make_shared<PlainLayout>());
  auto appender = std::make_shared<UdpAppender>();
  {
    CaptureStream errors(std::cerr);
    appender->Configure(Props({{"Layout", "udp-unresolvable"}, {"Address", "not a host name"}}));
    EXPECT_EQ(errors.Text(), "Exception occurred opening UDP Client\ngetaddrinfo failed!\n");
  }
  EXPECT_FALSE(appender->IsOpened());
  auto memory = std::make_shared<MemoryAppender>();
  memory->SetLayout(std::make_shared<PlainLayout>());
  Logger logger;
  logger.SetLevel(LogLevel::All);
  logger.AddAppender(appender);
  logger.AddAppender(memory);
  logger.Log(LogLevel::Info, "still logged");
  EXPECT_EQ(memory->GetCount(), 1u);
}

TEST(UdpAppender, UnopenedAppenderStaysSilent) {
  LogManager::AddLayout("udp-unopened", std::make_shared<PlainLayout>());
  UdpAppender appender;  // never configured
  EXPECT_NO_THROW(appender.Append(std::make_shared<SimpleLoggingEvent>(LogLevel::Info, "x")));
  EXPECT_FALSE(appender.IsOpened());
}

TEST_F(UdpAppenderTest, CachingLoggerStopsCachingOnceAdded) {
  LogManager::AddAppender("udp-caching-memory", std::make_shared<MemoryAppender>());
  std::shared_ptr<IAppender> memory;
  // FindAppender fills the pointer from the name, so the layout can be set after registration.
  LogManager::FindAppender("udp-caching-memory", memory);
  memory->SetLayout(std::make_shared<PlainLayout>());
  CachingLogger logger;
  logger.Configure(Props({{"Name", "udp-caching"}, {"Level", "All"}, {"Appender", "udp-caching-memory"}}));
  logger.Log(LogLevel::Info, "parked");
  // The memory appender allows deferral, so the first event waits in the cache.
  EXPECT_EQ(memory->GetCount(), 0u);
  // After the UDP appender is added, "at once" arrives at the receiver without a flush, and the
  // memory appender now reports one event.
  logger.AddAppender(Appender());
  logger.Log(LogLevel::Info, "at once");
  EXPECT_EQ(receiver_.Receive(), "at once\n");
  EXPECT_EQ(memory->GetCount(), 1u);
}

}  // namespace
