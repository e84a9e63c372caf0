// VISA instrument I/O over a raw TCP socket to the loopback SCPI emulator: the termination
// character, blocks with newline bytes in both directions, and the refusals of a connection
// without IEEE 488.2 messaging. Then single reads of the test VISA library from an instrument
// that trickles its answers: the session's time-out bounds a whole read.

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

#include "tests/driver/io/visa/VisaTestSupport.h"
#include "tests/support/ScriptedInstrument.h"
#include "tests/support/emulator/ScpiEmulator.h"

extern "C" Morvane::Visa::ViStatus viRead(Morvane::Visa::ViSession, Morvane::Visa::ViBuf, Morvane::Visa::ViUInt32,
                                          Morvane::Visa::ViPUInt32);
extern "C" Morvane::Visa::ViStatus viSetAttribute(Morvane::Visa::ViObject, Morvane::Visa::ViAttr,
                                                  Morvane::Visa::ViAttrState);

namespace Morvane::Test {
namespace {

using namespace Morvane::Visa;
using namespace std::chrono_literals;

class VisaSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeVisa::Reset();
    io = OpenVisa(emulator.SocketResource(), log);
    // Generous, so that a sanitizer build on a loaded machine meets it; the tests of time-outs
    // set their own short ones.
    io->SetTimeout(30000);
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

// One viRead at a time, straight through the test VISA library, from an instrument that sends its
// answers a byte at a time. The driver only opens the session and writes the questions.
class TricklingSocketReadTest : public ::testing::Test {
 protected:
  static constexpr auto kPace = 20ms;  // between two bytes of an answer
  static constexpr ViByte kUnsent = '~';  // no answer holds it

  struct Outcome {
    ViStatus status;
    std::string bytes;  // as many as the read reported
    std::chrono::steady_clock::duration took;
  };

  void SetUp() override { FakeVisa::Reset(); }
  void TearDown() override {
    io.reset();
    FakeVisa::Reset();
  }

  void Open(std::vector<ScriptedInstrument::Step> script) {
    instrument = std::make_unique<ScriptedInstrument>(std::move(script));
    io = OpenVisa(instrument->SocketResource(), log);
  }

  // One viRead of up to 4096 bytes under `timeoutMs`. A byte the read wrote into the buffer but did
  // not report fails the test.
  Outcome Read(ViUInt32 timeoutMs) {
    const ViSession session = io->GetSessionHandle();
    EXPECT_EQ(viSetAttribute(session, VI_ATTR_TMO_VALUE, timeoutMs), VI_SUCCESS);
    std::vector<ViByte> buffer(4096, kUnsent);
    ViUInt32 got = 0;
    const auto start = std::chrono::steady_clock::now();
    const ViStatus status = viRead(session, buffer.data(), static_cast<ViUInt32>(buffer.size()), &got);
    const auto took = std::chrono::steady_clock::now() - start;
    got = std::min<ViUInt32>(got, static_cast<ViUInt32>(buffer.size()));
    EXPECT_TRUE(std::all_of(buffer.begin() + got, buffer.end(), [](ViByte b) { return b == kUnsent; }))
        << "bytes written past the " << got << " reported";
    return {status, std::string(buffer.begin(), buffer.begin() + got), took};
  }

  std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
  std::unique_ptr<ScriptedInstrument> instrument;
  std::shared_ptr<Io::VisaInstrumentIo> io;
};

TEST_F(TricklingSocketReadTest, TimeOutEndsTheWholeReadNotEachReceive) {
  // 150 bytes a pace apart: the newline comes three seconds after the question at the earliest.
  std::string answer;
  for (int i = 0; i < 150; ++i) answer += static_cast<char>('a' + i % 26);
  Open({{answer, 0ms, kPace}});
  io->WriteString("SLOW?");

  const Outcome timedOut = Read(150);
  EXPECT_EQ(timedOut.status, VI_ERROR_TMO);
  // Far above the time-out for a loaded sanitizer build, far below the sender's newline.
  EXPECT_LT(timedOut.took, 1500ms);

  // A read that never waits takes what has come since, and no more.
  const Outcome immediate = Read(0);
  EXPECT_EQ(immediate.status, VI_ERROR_TMO);
  EXPECT_LT(immediate.took, 1500ms);

  // The timed-out read reported the bytes it transferred: together the reads are the start of the
  // answer, none lost or repeated.
  const std::string transferred = timedOut.bytes + immediate.bytes;
  EXPECT_LT(transferred.size(), answer.size());
  EXPECT_EQ(transferred, answer.substr(0, transferred.size()));
}

TEST_F(TricklingSocketReadTest, AnswerInSeveralPiecesWithinTheTimeOutIsReadWhole) {
  struct Case {
    ViUInt32 timeoutMs;  // generous, for a loaded sanitizer build
    const char* answer;
  };
  const Case cases[] = {{5000, "1.25E+3"}, {VI_TMO_INFINITE, "-7"}};
  std::vector<ScriptedInstrument::Step> script;
  for (const Case& c : cases) script.push_back({c.answer, 0ms, kPace});
  Open(script);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    io->WriteString("VALUE?");
    const Outcome read = Read(c.timeoutMs);
    EXPECT_EQ(read.status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(read.bytes, std::string(c.answer) + "\n");
  }
}

}  // namespace
}  // namespace Morvane::Test
