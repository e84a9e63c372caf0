// The VISA branch of the session's I/O chain, over the loopback SCPI emulator.

#include <stdexcept>

#include "driver/io/LoggingInstrumentIo.h"
#include "driver/io/ScpiIoSupport.h"
#include "tests/driver/io/visa/VisaTestSupport.h"
#include "tests/support/emulator/ScpiEmulator.h"

namespace Morvane::Test {
namespace {

using namespace Morvane::Visa;

class VisaChainTest : public ::testing::Test {
 protected:
  // Resetting the fake VISA layer both before and after each test keeps queued failures and open
  // sessions from leaking into other tests.
  void SetUp() override { FakeVisa::Reset(); }
  void TearDown() override { FakeVisa::Reset(); }

  // The second value is the time-out that reaches the session as VI_ATTR_TMO_VALUE; passing a null
  // logger leaves the chain without tracing.
  Io::ScpiIoSettings Settings(std::shared_ptr<Quenly::ILogger> logger) { return {false, 2000, std::move(logger), 100}; }

  ScpiEmulator emulator{"Morvane,Emulator,7,2.0"};
  std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
};

TEST_F(VisaChainTest, TracedChainTalksToTheInstrument) {
  Io::ScpiIoSupport support(emulator.SocketResource(), Settings(log));
  // When a logger is given, GetIo returns the logging wrapper rather than the raw connection.
  EXPECT_NE(std::dynamic_pointer_cast<Io::LoggingInstrumentIo>(support.GetIo()), nullptr);
  auto info = support.GetResourceInfo();
  EXPECT_EQ(info.resourceName, emulator.SocketResource());
  EXPECT_EQ(info.resourceClass, "SOCKET");
  EXPECT_EQ(info.interfaceType, "TCPIP");
  EXPECT_EQ(FakeVisa::Attribute(FakeVisa::LastInstrumentSession(), VI_ATTR_TMO_VALUE), 2000u);
  EXPECT_TRUE(log->lines.empty()) << "opening and the time-out are untraced";

  auto io = support.GetIo();
  io->WriteString("*IDN?");
  EXPECT_EQ(io->ReadString(), "Morvane,Emulator,7,2.0");
  // Each write and read adds one indented trace line, in call order.
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{"  Command: *IDN?", "  Response: Morvane,Emulator,7,2.0"}));

  // Closing releases the VISA session, but the formatted-I/O object can still be fetched
  // afterwards.
  support.Close();
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);
  auto command = support.GetFormattedIo();
  command->SetCommand("*RST");
  EXPECT_THROW(command->SendCommand(), std::runtime_error);  // the command object writes through the closed chain
}

TEST_F(VisaChainTest, WithoutLoggerTheChainIsTheVisaConnection) {
  Io::ScpiIoSupport support(emulator.SocketResource(), Settings(nullptr));
  // With no logger, GetIo hands out the VISA connection itself.
  auto io = std::dynamic_pointer_cast<Io::VisaInstrumentIo>(support.GetIo());
  ASSERT_NE(io, nullptr);
  io->WriteString("*IDN?");
  EXPECT_EQ(io->ReadString(), "Morvane,Emulator,7,2.0");
}

TEST_F(VisaChainTest, FailedOpeningLeavesNothingOpen) {
  // The next viOpen call fails with this status, so the constructor throws.
  FakeVisa::FailNext("viOpen", VI_ERROR_RSRC_NFOUND);
  ExpectThrowWithText<std::runtime_error>([&] { Io::ScpiIoSupport(emulator.SocketResource(), Settings(log)); },
                                      Describe(VI_ERROR_RSRC_NFOUND));
  // The failed open is logged once, with the described status, and leaves no session behind.
  EXPECT_EQ(FailureLines(*log), std::vector<std::string>{Describe(VI_ERROR_RSRC_NFOUND)});
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);
}

}  // namespace
}  // namespace Morvane::Test
