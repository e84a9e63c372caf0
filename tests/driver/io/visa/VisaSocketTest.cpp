// VISA instrument I/O over a raw TCP socket to the loopback SCPI emulator: the termination
// character, blocks with newline bytes in both directions, and the refusals of a connection
// without IEEE 488.2 messaging.

#include <random>
#include <stdexcept>

#include "tests/driver/io/visa/VisaTestSupport.h"
#include "tests/support/emulator/ScpiEmulator.h"

namespace Morvane::Test {
namespace {

using namespace Morvane::Visa;

class VisaSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeVisa::Reset();
    io = OpenVisa(emulator.SocketResource(), log);
  }
  void TearDown() override {
    io.reset();
    FakeVisa::Reset();
  }

  std::string Query(const std::string& command) {
    io->WriteString(command);
    return io->ReadString();
  }

  ScpiEmulator emulator{"Morvane,Emulator,1234,1.0"};
  std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
  std::shared_ptr<Io::VisaInstrumentIo> io;
};

// Data of `size` bytes in which every byte value, newline included, occurs.
std::string BinaryData(std::size_t size) {
  std::mt19937 random(7);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random());
  return data;
}

std::string Block(const std::string& data) {
  std::string length = std::to_string(data.size());
  return "#" + std::to_string(length.size()) + length + data;
}

TEST_F(VisaSocketTest, SocketReadsEndAtTheTerminationCharacter) {
  auto info = io->GetResourceInfo();
  EXPECT_EQ(info.resourceClass, "SOCKET");
  EXPECT_EQ(info.interfaceType, "TCPIP");
  EXPECT_FALSE(io->IsIeee4882Protocol());
  EXPECT_EQ(FakeVisa::Attribute(io->GetSessionHandle(), VI_ATTR_TERMCHAR_EN), VI_TRUE);
  EXPECT_EQ(Query("*IDN?"), "Morvane,Emulator,1234,1.0");
}

TEST_F(VisaSocketTest, SetCommandsAndQueriesAsAnInstrument) {
  io->WriteString("FREQ 1000;VOLT 2");
  EXPECT_EQ(Query("FREQ?;VOLT?;OUTP?"), "1000;2;");
  io->WriteString("*OPC");
  EXPECT_EQ(Query("*ESR?"), "1");
  EXPECT_EQ(Query("*OPC?"), "1");
  emulator.PushError("-222,\"Data out of range\"");
  EXPECT_EQ(Query("SYST:ERR?"), "-222,\"Data out of range\"");
  EXPECT_EQ(Query("SYST:ERR?"), "0,\"No error\"");
  io->WriteString("*RST");
  EXPECT_EQ(Query("FREQ?;*OPC?"), ";1");
}

TEST_F(VisaSocketTest, BlocksWithNewlinesCrossBothWays) {
  for (std::size_t size : {0u, 1u, 10u, 70000u, 3u << 20}) {
    const std::string block = Block(BinaryData(size));
    io->WriteString("DATA " + block);
    EXPECT_TRUE(Query("DATA?") == block) << size;  // the answer also shows the command was handled
    EXPECT_TRUE(emulator.Value("DATA") == block) << size;
    // The termination character is back on for the next response.
    EXPECT_EQ(FakeVisa::Attribute(io->GetSessionHandle(), VI_ATTR_TERMCHAR_EN), VI_TRUE);
  }
  EXPECT_EQ(Query("*IDN?"), "Morvane,Emulator,1234,1.0");
}

TEST_F(VisaSocketTest, BlockCutShortTimesOutAndLeavesTheTerminationCharacterOn) {
  emulator.SetValue("DATA", "#15ab\n");  // claims 5 bytes; 3 and the terminator arrive
  io->SetTimeout(100);
  io->WriteString("DATA?");
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
  EXPECT_EQ(FakeVisa::Attribute(io->GetSessionHandle(), VI_ATTR_TERMCHAR_EN), VI_TRUE);
  EXPECT_EQ(Query("*OPC?"), "1");
}

TEST_F(VisaSocketTest, MalformedBlockIsAnInstrumentError) {
  io->WriteString("DATA #3ab");
  EXPECT_EQ(Query("SYST:ERR?"), "-161,\"Invalid block data\"");
}

TEST_F(VisaSocketTest, MissingAnswerTimesOut) {
  io->SetTimeout(50);
  io->WriteString("FREQ 5");
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
}

TEST_F(VisaSocketTest, ServiceRequestsAndSafePollAreRefusedWithoutIeee4882) {
  const std::string srq = "SRQ event is not supported for non-488.2 I/O protocols.";
  int instance = 0;
  auto handler = [](void*, int) {};
  ExpectThrowWithText<std::runtime_error>([&] { io->EnableSrqEvent(); }, srq);
  ExpectThrowWithText<std::runtime_error>([&] { io->DisableSrqEvent(); }, srq);
  ExpectThrowWithText<std::runtime_error>([&] { io->InstallSrqHandler(std::shared_ptr<void>(&instance, [](int*) {}), handler); }, srq);
  ExpectThrowWithText<std::runtime_error>([&] { io->UninstallSrqHandler(&instance, handler); }, srq);
  ExpectThrowWithText<std::runtime_error>([&] { io->SafeReadStatusByte(); },
                                      "Out of band (safe) serial poll is not supported for non-488.2 I/O protocols.");
  EXPECT_EQ(log->lines.size(), 5u);
  for (const char* function : {"viEnableEvent", "viDisableEvent", "viInstallHandler", "viUninstallHandler", "viReadSTB"})
    EXPECT_EQ(FakeVisa::CallCount(function), 0) << function;
}

}  // namespace
}  // namespace Morvane::Test
