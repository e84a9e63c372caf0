// Queries and answers stay in step on a raw socket after what throws them out of it: a block whose
// rest never comes, the caller's own identity query answered after its read gave up, an
// instrument that answers a compound query one line per query, an identity with a "#" in it.
// Every query returns its own answer or fails with the time-out, never another query's answer,
// and within a call or two the driver answers again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/api/Orvix.h"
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
using Answers = std::vector<ScriptedInstrument::Answer>;

constexpr const char* kTimeoutText = "VI_ERROR_TMO: The operation did not complete within the time-out.";
// Where an answer is expected: room to spare on a loaded machine under the sanitizers.
constexpr auto kGenerous = 20s;

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The program message units of a line, split at ";" and trimmed (no strings or blocks here).
std::vector<std::string> Units(const std::string& line) {
  std::vector<std::string> units;
  std::istringstream in(line);
  for (std::string unit; std::getline(in, unit, ';');) units.push_back(Trimmed(unit));
  return units;
}

// The joined answer to a message whose last unit is the identity query in any spelling ("*idn?",
// " *IDN? ", "*CLS;*IDN?", "*STB?;*STB?;*IDN?"): "0;" for each status query before it, then the
// identity. Empty for any other message.
std::string AnswerToIdentityQuery(const std::string& line, const std::string& identity = ScriptedInstrument::kIdentity) {
  const std::vector<std::string> units = Units(line);
  if (units.empty() || Upper(units.back()) != "*IDN?") return {};
  std::string answer;
  for (std::size_t i = 0; i + 1 < units.size(); ++i)
    if (Upper(units[i]) == "*STB?") answer += "0;";
  return answer + identity;
}

// "VAL? <n> <delay ms>" is answered "<n>" after the delay; other lines get nothing.
Answers ValueAnswer(const std::string& unit) {
  std::istringstream query(unit);
  std::string header, value;
  long long delay = 0;
  query >> header >> value >> delay;
  if (header != "VAL?") return {};
  return {{value, std::chrono::milliseconds(delay)}};
}

// The raw query "VAL? <n> <delay ms>" with the given time-out: its answer, or the failure's text.
std::string Ask(Orvix& driver, int n, int delayMs, std::chrono::milliseconds timeout) {
  driver.System()->SetIOTimeout(timeout);
  try {
    driver.System()->WriteString("VAL? " + std::to_string(n) + " " + std::to_string(delayMs));
    return driver.System()->ReadString();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

// What a call returned, as text, or the text of its failure.
template <class Call>
std::string Outcome(Call&& call) {
  try {
    std::ostringstream text;
    text << call();
    return text.str();
  } catch (const std::exception& e) {
    return e.what();
  }
}

// ---------------------------------------------------------------------------------------------
// A block whose rest never comes.

constexpr auto kBlockTimeout = 300ms;
// Ample for a getter's answer on loopback, and a getter that still meets the dead block soon
// gives up.
constexpr auto kGetterTimeout = 2s;
constexpr double kFrequency = 1234.5;
constexpr double kAmplitude = 0.25;

// Block data as an image holds it: line ends here and there, the last byte one of them, so the
// stream after whatever part of it was read is cut at a line end.
std::string BlockData(std::size_t size) {
  std::string data(size, 'x');
  for (std::size_t i = 63; i < size; i += 64) data[i] = '\n';
  if (size > 0) data.back() = '\n';
  return data;
}

struct DeadBlockCase {
  const char* name;
  std::uint64_t claimed;
  std::size_t sent;
};

const DeadBlockCase kDeadBlocks[] = {
    {"a huge claim, a few bytes", 999'999'999, 16},
    {"more than 8 MiB claimed, 8 MiB sent", 9'000'000, 8u << 20},
    {"half of a 200 kB block", 200'000, 100'000},
};

// An instrument whose upload answer is the case's block, cut short; the frequency and the
// amplitude have answers of their own. The block is made beforehand and handed over once, not
// copied: 8 MiB made or copied on demand under the sanitizers on a loaded machine could begin to
// arrive only after the read's time-out.
ScriptedInstrument::Responder DeadBlockInstrument(const DeadBlockCase& c) {
  return [block = ScriptedInstrument::CutShortBlock(c.claimed, BlockData(c.sent))](const std::string& line) mutable {
    Answers answers;
    if (std::string identity = AnswerToIdentityQuery(line); !identity.empty()) answers.push_back({identity});
    if (line == "SOUR1:FREQ?") answers.push_back({"+1.234500000000000E+03"});
    if (line == "SOUR1:VOLT?") answers.push_back({"+2.500000000000000E-01"});
    if (line.rfind("MMEM:UPL?", 0) == 0) answers.push_back(std::move(block));
    return answers;
  };
}

// A driver on the case's instrument (opened after the test VISA library was reset), with the
// block read's time-out. The driver goes before the instrument.
struct DeadBlockSession {
  explicit DeadBlockSession(const DeadBlockCase& c)
      : instrument(DeadBlockInstrument(c)), driver(instrument.SocketResource(), true, false, "") {
    driver.System()->SetIOTimeout(kBlockTimeout);
  }
  ScriptedInstrument instrument;
  Orvix driver;
  const std::shared_ptr<OrvixOutputChannelOutput> output = (*driver.OutputChannels())[0]->Output();
};

TEST(DeadBlockTest, GettersAfterTheFailedBlockReadAnswerTheirOwnValues) {
  const Morvane::Test::ScratchDirectory scratch("orvix_dead_block");
  for (const auto& c : kDeadBlocks) {
    SCOPED_TRACE(c.name);
    FakeVisa::Reset();
    {
      DeadBlockSession session(c);
      Orvix& driver = session.driver;
      const auto& output = session.output;
      EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.Memory()->UploadFile("f.arb", "up.bin"); }),
                kTimeoutText);

      // Frequency and amplitude in turn: each its own value or the time-out; answering again
      // within three calls, and from then on every time. The first is the likeliest to wait for
      // the rest of the block in vain, so it waits no longer than the block read did.
      const std::function<double()> getters[] = {[&] { return output->GetFrequency(); },
                                                 [&] { return output->Voltage()->GetAmplitude(); }};
      const std::string own[] = {Outcome([] { return kFrequency; }), Outcome([] { return kAmplitude; })};
      int firstAnswer = -1;
      for (int call = 0; call < 6; ++call) {
        driver.System()->SetIOTimeout(call == 0 ? kBlockTimeout : kGetterTimeout);
        const std::string outcome = Outcome(getters[call % 2]);
        if (outcome == own[call % 2]) {
          if (firstAnswer < 0) firstAnswer = call;
          continue;
        }
        EXPECT_EQ(outcome, kTimeoutText) << "call " << call;
        EXPECT_LT(firstAnswer, 0) << "call " << call << " failed after the getters had answered again";
        if (firstAnswer < 0 && call == 2) break;  // no answer within three calls: no use going on
      }
      EXPECT_TRUE(firstAnswer >= 0 && firstAnswer < 3) << "first answer at call " << firstAnswer;
    }
  }
  FakeVisa::Reset();
}

// The caller clears the I/O at once after the failed read: the very first getter after it
// answers its own value.
TEST(DeadBlockTest, FirstGetterAfterClearIOAnswers) {
  for (const auto& c : kDeadBlocks) {
    SCOPED_TRACE(c.name);
    FakeVisa::Reset();
    DeadBlockSession session(c);
    Orvix& driver = session.driver;
    const auto& output = session.output;
    driver.System()->WriteString("MMEM:UPL? \"f.arb\"");
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.System()->ReadBytes(); }), kTimeoutText);
    driver.System()->ClearIO();
    driver.System()->SetIOTimeout(kGenerous);
    const std::string first = Outcome([&] { return output->GetFrequency(); });
    EXPECT_EQ(first, Outcome([] { return kFrequency; }));
    if (first == kTimeoutText) continue;  // a further call would wait out its time-out as well
    EXPECT_EQ(Outcome([&] { return output->Voltage()->GetAmplitude(); }), Outcome([] { return kAmplitude; }));
  }
  FakeVisa::Reset();
}

// ---------------------------------------------------------------------------------------------
// The caller's own identity query, answered after its read gave up.

constexpr auto kShort = 100ms;

struct LateIdentity {
  const char* name;
  std::chrono::milliseconds delay;
  std::chrono::milliseconds pace;
};

// All at once well after the time-out; or a byte every 8 ms, so that the read stops part-way.
const LateIdentity kLateIdentities[] = {{"late", 300ms, 0ms}, {"trickled", 0ms, 8ms}};
const char* const kIdentitySpellings[] = {"*IDN?", "*IDN? ", " *IDN?", "*CLS;*IDN?", "*idn?"};

// Answers every identity query; the second line received (the caller's own, right after the
// driver opened) as `late` says, every other at once.
ScriptedInstrument::Responder LateIdentityInstrument(const LateIdentity& late) {
  return [late, lines = 0](const std::string& line) mutable -> Answers {
    ++lines;
    if (std::string identity = AnswerToIdentityQuery(line); !identity.empty()) {
      if (lines == 2) return {{identity, late.delay, late.pace}};
      return {{identity}};
    }
    return ValueAnswer(line);
  };
}

// The queries after it, with a generous time-out, so that the late answer comes while the first
// one waits: each its own answer or the time-out, and its own answer within two queries.
void ExpectQueriesInStep(Orvix& driver) {
  const std::string first = Ask(driver, 1, 0, kGenerous);
  EXPECT_TRUE(first == "1" || first == kTimeoutText) << first;
  EXPECT_EQ(Ask(driver, 2, 0, kGenerous), "2");
}

TEST(CallerIdentityQueryTest, AnsweredAfterItsReadGaveUp) {
  for (const auto& late : kLateIdentities) {
    for (const char* spelling : kIdentitySpellings) {
      SCOPED_TRACE(std::string(late.name) + " \"" + spelling + "\"");
      FakeVisa::Reset();
      ScriptedInstrument instrument(LateIdentityInstrument(late));
      Orvix driver(instrument.SocketResource(), true, false, "");
      driver.System()->SetIOTimeout(kShort);
      driver.System()->WriteString(spelling);
      EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.System()->ReadString(); }), kTimeoutText);
      ExpectQueriesInStep(driver);
    }
  }
  FakeVisa::Reset();
}

// The caller writes the identity query and never reads its answer; the query after it times out
// before that answer (late) has come.
TEST(CallerIdentityQueryTest, LeftUnreadThenAQueryTimesOut) {
  FakeVisa::Reset();
  ScriptedInstrument instrument(LateIdentityInstrument(kLateIdentities[0]));
  Orvix driver(instrument.SocketResource(), true, false, "");
  driver.System()->WriteString("*IDN?");
  EXPECT_EQ(Ask(driver, 1, 0, kShort), kTimeoutText);
  const std::string next = Ask(driver, 2, 0, kGenerous);
  EXPECT_TRUE(next == "2" || next == kTimeoutText) << next;
  EXPECT_EQ(Ask(driver, 3, 0, kGenerous), "3");
  FakeVisa::Reset();
}

// ---------------------------------------------------------------------------------------------
// An instrument that answers a compound query one line per query ("*STB?;*IDN?": "0", then the
// identity), with answers late around the time-out.

ScriptedInstrument::Responder LineByLineInstrument() {
  return [](const std::string& line) -> Answers {
    Answers answers;
    for (const std::string& unit : Units(line)) {
      if (Upper(unit) == "*STB?") {
        answers.push_back({"0"});
      } else if (Upper(unit) == "*IDN?") {
        answers.push_back({ScriptedInstrument::kIdentity});
      } else {
        for (auto& answer : ValueAnswer(unit)) answers.push_back(std::move(answer));
      }
    }
    return answers;
  };
}

// Rounds of three queries sent back to back, answered 40 to 290 ms late against a time-out of
// 100 ms (late enough, now and then, for the search for the step to run out of time as well,
// so that the next one asks with a compound marker), then one with a generous time-out: no
// query reads another's answer (nor a status byte), and the last of every round answers.
TEST(LineByLineInstrumentTest, RoundsOfLateAnswersStayInStep) {
  FakeVisa::Reset();
  ScriptedInstrument instrument(LineByLineInstrument());
  Orvix driver(instrument.SocketResource(), true, false, "");
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delay(40, 290);
  int n = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 3; ++i) {
      const int own = ++n;
      const std::string answer = Ask(driver, own, delay(random), kShort);
      EXPECT_TRUE(answer == std::to_string(own) || answer == kTimeoutText) << own << ": " << answer;
    }
    const int last = ++n;
    EXPECT_EQ(Ask(driver, last, 0, kGenerous), std::to_string(last));
  }
  FakeVisa::Reset();
}

// ---------------------------------------------------------------------------------------------
// An identity with a "#" in its model field: plain text, no block.

constexpr const char* kHashIdentity = "Morvane Technologies,71422B#250,SN0001,1.0";

// Opened without the identity check, which knows no model "71422B#250".
TEST(HashInIdentityTest, DriverOpensAndGettersAnswer) {
  Morvane::Test::ScpiEmulator emulator(kHashIdentity);
  Orvix driver(emulator.SocketResource(), false, false, "");
  const auto output = (*driver.OutputChannels())[0]->Output();
  output->SetFrequency(kFrequency);
  EXPECT_EQ(output->GetFrequency(), kFrequency);
}

// The identity is also what ends the search for the step after a time-out.
TEST(HashInIdentityTest, QueryAfterATimeOutFindsItsStep) {
  FakeVisa::Reset();
  ScriptedInstrument instrument({{"+16", 400ms}, {"+32"}}, kHashIdentity);
  Orvix driver(instrument.SocketResource(), false, false, "");
  driver.System()->SetIOTimeout(kShort);
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.Status()->ReadStatusByteRegister(); }), kTimeoutText);
  driver.System()->SetIOTimeout(kGenerous);
  EXPECT_EQ(static_cast<int>(driver.Status()->ReadStatusByteRegister()), 32);
  FakeVisa::Reset();
}

}  // namespace
}  // namespace Morvane::Orvix
