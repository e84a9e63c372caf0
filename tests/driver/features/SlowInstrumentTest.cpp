// An instrument on a loopback socket (through the test VISA library) that answers late, slowly,
// twice or never. A query whose answer comes after the driver gave up on it fails with VISA's
// time-out; every query after it reads its own answer or fails, never another's, through the
// command object and the raw I/O alike. A call waiting for an answer while another thread
// releases the last driver object finishes on the live tree.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "driver/api/Orvix.h"
#include "driver/framework/FrameworkExceptions.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/ScriptedInstrument.h"
#include "tests/support/emulator/ScpiEmulator.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace Morvane::Orvix {
namespace {

using namespace std::chrono_literals;
namespace FakeVisa = Morvane::Test::FakeVisa;
using Morvane::Test::ScriptedInstrument;
using OstrelLibraries::NullPointerException;

struct LateAnswerCase {
  const char* name;
  std::function<std::string(Orvix&)> query;
  const char* command;
  const char* lateAnswer;
  const char* ownAnswer;
  const char* expected;
};

// Shorter than in service, with the same shape: the answer comes well after the time-out.
constexpr auto kTimeout = 250ms;
constexpr auto kLate = 600ms;

TEST(LateAnswerTest, NextQueryReadsItsOwnAnswer) {
  const LateAnswerCase cases[] = {
      {"command object",
       [](Orvix& driver) { return std::to_string(static_cast<int>(driver.Status()->ReadStatusByteRegister())); },
       "*STB?", "+16", "+32", "32"},
      {"raw I/O",
       [](Orvix& driver) {
         const auto error = driver.Utility()->ErrorQuery();
         return std::to_string(error.Code) + error.Message;
       },
       "SYST:ERR?", "-113,\"Undefined header\"", "+0,\"No error\"", "0\"No error\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument({{c.lateAnswer, kLate}, {c.ownAnswer}});
    {
      Orvix driver(instrument.SocketResource(), true, false, "");
      driver.System()->SetIOTimeout(kTimeout);
      EXPECT_EQ(ThrownText<std::runtime_error>([&] { c.query(driver); }),
                "VI_ERROR_TMO: The operation did not complete within the time-out.");
      instrument.WaitUntilAnswered(2);
      driver.System()->SetIOTimeout(20s);  // generous for the loaded sanitizer build
      EXPECT_EQ(c.query(driver), c.expected);
    }
    EXPECT_EQ(instrument.Received(), (std::vector<std::string>{"*IDN?", c.command, "*IDN?", c.command}));
  }
  FakeVisa::Reset();
}

constexpr const char* kTimeoutText = "VI_ERROR_TMO: The operation did not complete within the time-out.";

// An instrument whose answers the queries choose: "VAL? <n> <delay ms> [twice|never|slowly]" is
// answered "<n>" after the delay: twice, never, or followed by 99 dots, sent a byte every 15 ms.
ScriptedInstrument::Responder Echo() {
  return [](const std::string& line) -> std::vector<ScriptedInstrument::Answer> {
    if (std::string identity = ScriptedInstrument::IdentityAnswer(line); !identity.empty()) return {{identity}};
    std::istringstream query(line);
    std::string header, value, how;
    long long delay = 0;
    query >> header >> value >> delay >> how;
    if (header != "VAL?" || how == "never") return {};
    const std::chrono::milliseconds after(delay);
    if (how == "slowly") return {{value + std::string(99, '.'), after, 15ms}};
    if (how == "twice") return {{value, after}, {value}};
    return {{value, after}};
  };
}

// The raw query "VAL? <n> <how>" with the given time-out: its answer, or the failure's text.
std::string Ask(Orvix& driver, int n, const std::string& how, std::chrono::milliseconds timeout) {
  driver.System()->SetIOTimeout(timeout);
  try {
    driver.System()->WriteString("VAL? " + std::to_string(n) + " " + how);
    return driver.System()->ReadString();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

// A late answer (here 250 ms against 200 ms) with the next query sent at once: that query gets
// its own answer or fails, never the late one, and the query after it its own.
TEST(LateAnswerTest, QuerySentAtOnceNeverTakesTheLateAnswer) {
  FakeVisa::Reset();
  ScriptedInstrument instrument(Echo());
  Orvix driver(instrument.SocketResource(), true, false, "");
  EXPECT_EQ(Ask(driver, 1, "250", 200ms), kTimeoutText);
  const std::string next = Ask(driver, 2, "0", 200ms);
  EXPECT_TRUE(next == "2" || next == kTimeoutText) << next;
  EXPECT_EQ(Ask(driver, 3, "0", 20s), "3");
  FakeVisa::Reset();
}

// Rounds of an answer delayed around the time-out, each followed at once by three queries: no
// query ever reads another's answer, and the third of every round answers (with room to spare,
// so that a loaded machine cannot make it late).
TEST(LateAnswerTest, RoundsOfAnswersAroundTheTimeOut) {
  FakeVisa::Reset();
  ScriptedInstrument instrument(Echo());
  Orvix driver(instrument.SocketResource(), true, false, "");
  const int delays[] = {40, 80, 100, 120, 160, 190};
  int n = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const int late = ++n;
    const std::string first = Ask(driver, late, std::to_string(delays[round % std::size(delays)]), 100ms);
    EXPECT_TRUE(first == std::to_string(late) || first == kTimeoutText) << first;
    for (const auto timeout : {100ms, 100ms}) {
      const int own = ++n;
      const std::string answer = Ask(driver, own, "0", timeout);
      EXPECT_TRUE(answer == std::to_string(own) || answer == kTimeoutText) << own << ": " << answer;
    }
    const int third = ++n;
    EXPECT_EQ(Ask(driver, third, "0", 20s), std::to_string(third));
  }
  FakeVisa::Reset();
}

// A query never answered, a query answered twice, a stale answer trickling in for seconds: the
// queries after each answer their own values. The search for the step ends with the session's
// time-out even while bytes keep coming.
TEST(LateAnswerTest, NeverTwiceAndSlowly) {
  FakeVisa::Reset();
  ScriptedInstrument instrument(Echo());
  Orvix driver(instrument.SocketResource(), true, false, "");
  EXPECT_EQ(Ask(driver, 1, "0 never", 100ms), kTimeoutText);
  EXPECT_EQ(Ask(driver, 2, "0", 100ms), "2");
  EXPECT_EQ(Ask(driver, 3, "0", 100ms), "3");

  // The second answer is read by the next query as its own: an answer that parses cannot be
  // told apart. The raw read is where the caller asks to recover by hand.
  EXPECT_EQ(Ask(driver, 4, "0 twice", 20s), "4");
  EXPECT_EQ(Ask(driver, 5, "0", 20s), "4");
  driver.System()->ClearIO();
  EXPECT_EQ(Ask(driver, 6, "0", 20s), "6");

  // 100 bytes 15 ms apart: one and a half seconds of an answer that is no longer wanted.
  EXPECT_EQ(Ask(driver, 7, "0 slowly", 150ms), kTimeoutText);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask(driver, 8, "0", 150ms), kTimeoutText);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1200ms);
  EXPECT_EQ(Ask(driver, 9, "0", 20s), "9");
  FakeVisa::Reset();
}

// A session time-out of 0 (never wait): a read of an answer not yet there fails, but the next
// command still goes out, the search for the step waiting for its round trip; the session keeps
// its time-out, and reads what has arrived.
TEST(LateAnswerTest, ASessionTimeOutOfZero) {
  FakeVisa::Reset();
  ScriptedInstrument instrument(Echo());
  Orvix driver(instrument.SocketResource(), true, false, "");
  EXPECT_EQ(Ask(driver, 1, "50", 0ms), kTimeoutText);
  EXPECT_NO_THROW(driver.System()->WriteString("VAL? 2 0"));
  EXPECT_EQ(driver.System()->GetIOTimeout(), 0ms);
  instrument.WaitUntilAnswered(4);  // the open's "*IDN?", VAL? 1, the search's marker, VAL? 2
  std::this_thread::sleep_for(100ms);  // from the instrument's send into this end of the socket
  EXPECT_EQ(driver.System()->ReadString(), "2");
  FakeVisa::Reset();
}

// An instrument that drops its answer to one "*IDN?" (the one asked to find the step after a
// query it never answered): the commands after it are not held up for good.
TEST(LateAnswerTest, AnIdentityAnswerNeverGiven) {
  FakeVisa::Reset();
  int identities = 0;
  ScriptedInstrument instrument([&](const std::string& line) -> std::vector<ScriptedInstrument::Answer> {
    if (line == "*IDN?" && ++identities == 2) return {};
    return Echo()(line);
  });
  Orvix driver(instrument.SocketResource(), true, false, "");
  EXPECT_EQ(Ask(driver, 1, "0 never", 100ms), kTimeoutText);
  EXPECT_EQ(Ask(driver, 2, "0", 100ms), kTimeoutText);
  EXPECT_EQ(Ask(driver, 3, "0", 5s), "3");
  EXPECT_EQ(Ask(driver, 4, "0", 100ms), "4");
  FakeVisa::Reset();
}

// An instrument that answers one query twice: the screen dump after it reads the extra number,
// which is no block; the upload after that gets its own block, and the host file holds the
// upload's bytes, not the screen image still on its way.
TEST(DoubleAnswerTest, UploadAfterAFailedScreenDumpWritesItsOwnBytes) {
  FakeVisa::Reset();
  ScriptedInstrument instrument([](const std::string& line) -> std::vector<ScriptedInstrument::Answer> {
    if (std::string identity = ScriptedInstrument::IdentityAnswer(line); !identity.empty()) return {{identity}};
    if (line == "SOUR1:FREQ?") return {{"+1.000000000000000E+03"}, {"+1.000000000000000E+03"}};
    if (line == "HCOP:SDUM:DATA?") return {{"#16screen"}};
    if (line.rfind("MMEM:UPL?", 0) == 0) return {{"#16upload"}};
    return {};
  });
  const Morvane::Test::ScratchDirectory scratch("orvix_double_answer");
  Orvix driver(instrument.SocketResource(), true, false, "");
  EXPECT_EQ((*driver.OutputChannels())[0]->Output()->GetFrequency(), 1000.0);
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.Display()->GetScreenDump(HCopyDataFormat::BMP); }),
            "Reply from instrument is not a definite-length block.");
  driver.Memory()->UploadFile("f.arb", "up.bin");
  std::ifstream file("up.bin", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "upload");
  FakeVisa::Reset();
}

// A 48 MiB command still being digested while a query with a 50 ms time-out waits: that query
// gets its own answer or fails, and the queries after it get their own.
TEST(BusyInstrumentTest, QueriesAfterALongCommandReadTheirOwnAnswers) {
  Morvane::Test::ScpiEmulator emulator("Morvane Technologies,71422B,SN0001,1.0");
  emulator.KeepCommands(false);
  Orvix driver(emulator.SocketResource(), true, false, "");
  const auto output = (*driver.OutputChannels())[0]->Output();
  output->SetFrequency(1234.5);
  output->Voltage()->SetAmplitude(0.25);
  const std::string data(48 << 20, 'w');
  const std::string command = "SOUR1:DATA:ARB big,#8" + std::to_string(data.size()) + data;
  driver.System()->WriteBytes(std::vector<unsigned char>(command.begin(), command.end()));
  driver.System()->SetIOTimeout(50ms);
  try {
    EXPECT_EQ(output->GetFrequency(), 1234.5);
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), kTimeoutText);
  }
  driver.System()->SetIOTimeout(20s);
  EXPECT_EQ(output->Voltage()->GetAmplitude(), 0.25);
  EXPECT_EQ(output->GetFrequency(), 1234.5);
}

// The application releases its last driver object while another thread is inside a call through
// a handle it kept, waiting for the instrument's answer: the call returns that answer from the
// live tree, which goes when the call ends; a later call on the kept handle is refused.
TEST(ReleaseDuringCallTest, CallUnderWayFinishesOnTheLiveTree) {
  FakeVisa::Reset();
  ScriptedInstrument instrument({{"+16", 300ms}});
  auto driver = std::make_unique<Orvix>(instrument.SocketResource(), true, false, "");
  const std::shared_ptr<OrvixStatus> status = driver->Status();
  auto call = std::async(std::launch::async, [&] { return static_cast<int>(status->ReadStatusByteRegister()); });
  instrument.WaitUntilReceived(2);
  driver.reset();
  EXPECT_EQ(call.get(), 16);
  EXPECT_EQ(ThrownText<NullPointerException>([&] { status->Clear(); }),
            "mpParent expired in DriverNode::GetDriverMutex");
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);
  FakeVisa::Reset();
}

// The same while the call is still finding its step after a query that was never answered: the
// identity answer it waits for comes after the last driver object is gone, and the call still
// returns its own answer.
TEST(ReleaseDuringCallTest, CallFindingItsStepFinishesOnTheLiveTree) {
  FakeVisa::Reset();
  int identities = 0;
  ScriptedInstrument instrument([&](const std::string& line) -> std::vector<ScriptedInstrument::Answer> {
    if (line == "*IDN?") return {{ScriptedInstrument::kIdentity, ++identities == 1 ? 0ms : 300ms}};
    return line == "*STB?" ? std::vector<ScriptedInstrument::Answer>{{"+16"}} : std::vector<ScriptedInstrument::Answer>{};
  });
  auto driver = std::make_unique<Orvix>(instrument.SocketResource(), true, false, "");
  driver->System()->SetIOTimeout(100ms);
  driver->System()->WriteString("NEVER?");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver->System()->ReadString(); }), kTimeoutText);
  driver->System()->SetIOTimeout(20s);
  const std::shared_ptr<OrvixStatus> status = driver->Status();
  auto call = std::async(std::launch::async, [&] { return static_cast<int>(status->ReadStatusByteRegister()); });
  instrument.WaitUntilReceived(3);  // the identity query that finds the step
  driver.reset();
  EXPECT_EQ(call.get(), 16);
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);
  FakeVisa::Reset();
}

}  // namespace
}  // namespace Morvane::Orvix
