// Queries and answers stay in step on a raw socket after what throws them out of it: a block whose
// rest never comes, the caller's own identity query answered late, slowly or never, a write of
// the caller's that an instrument reads otherwise than the driver might expect, an instrument
// that answers a compound query one line per query, one that stays busy for many time-outs, an
// identity with a "#" in it. Every query returns its own answer or fails with the time-out, never
// another query's answer, and the driver answers again once the instrument has answered what it
// was sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/api/Orvix.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/ProgramInstrument.h"
#include "tests/support/ProgramReader.h"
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

// IEEE 488.2 white space: every byte from 0x00 to 0x20 but the newline, which ends a line here.
bool IsWhiteSpace(char c) { return static_cast<unsigned char>(c) <= 0x20 && c != '\n'; }

std::string Trimmed(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsWhiteSpace);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsWhiteSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The program message units of a line, split at ";" and trimmed (no strings or blocks with a ";"
// in them here).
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

// "VAL? <n>,<delay ms>" is answered "<n>" after the delay; other lines get nothing.
Answers ValueAnswer(std::string unit) {
  std::replace(unit.begin(), unit.end(), ',', ' ');
  std::istringstream query(unit);
  std::string header, value;
  long long delay = 0;
  query >> header >> value >> delay;
  if (header != "VAL?") return {};
  return {{value, std::chrono::milliseconds(delay)}};
}

// The raw query "VAL? <n>,<delay ms>" with the given time-out: its answer, or the failure's text.
std::string Ask(Orvix& driver, int n, int delayMs, std::chrono::milliseconds timeout) {
  driver.System()->SetIOTimeout(timeout);
  try {
    driver.System()->WriteString("VAL? " + std::to_string(n) + "," + std::to_string(delayMs));
    return driver.System()->ReadString();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

// An outcome as a failure shows it: a long one cut short.
std::string Shown(const std::string& outcome) {
  constexpr std::size_t kShown = 160;
  if (outcome.size() <= kShown) return outcome;
  return outcome.substr(0, kShown) + "... (" + std::to_string(outcome.size()) + " bytes)";
}

// An outcome that is neither the call's own answer nor the time-out is another query's answer (a
// stale value, a status byte, an identity read as a number): it fails, showing what came.
::testing::AssertionResult OwnOrTimeout(const std::string& outcome, const std::string& own) {
  if (outcome == own || outcome == kTimeoutText) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "returned \"" << Shown(outcome) << "\" instead of its own \"" << own
                                       << "\" or the time-out";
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
constexpr const char* kFrequencyAnswer = "+1.234500000000000E+03";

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
    if (line == "SOUR1:FREQ?") answers.push_back({kFrequencyAnswer});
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
// Instruments of both forms: one that joins the answers of a line's queries with ";" in one line
// (a marker's "0;0;<identity>"), and one that answers a line one line per query ("0", "0",
// "<identity>").

using Form = Morvane::Test::AnswerForm;

struct FormCase {
  const char* name;
  Form form;
};

const FormCase kForms[] = {{"joined", Form::kJoined}, {"line by line", Form::kLineByLine}};

// The answer to one program message unit; none to a command. "*STB?": a status byte of 0,
// "*IDN?": the identity, "SOUR1:FREQ?": the frequency, "TXT:A?": "A", "TXT:B?": "B",
// "VAL? <n>,<delay ms>": "<n>" after the delay.
std::optional<ScriptedInstrument::Answer> UnitAnswer(const std::string& unit) {
  const std::string upper = Upper(unit);
  if (upper == "*STB?") return ScriptedInstrument::Answer{"0"};
  if (upper == "*IDN?") return ScriptedInstrument::Answer{ScriptedInstrument::kIdentity};
  if (upper == "SOUR1:FREQ?") return ScriptedInstrument::Answer{kFrequencyAnswer};
  if (upper == "TXT:A?") return ScriptedInstrument::Answer{"A"};
  if (upper == "TXT:B?") return ScriptedInstrument::Answer{"B"};
  if (Answers value = ValueAnswer(unit); !value.empty()) return value.front();
  return std::nullopt;
}

// Changes the answers to the n-th line received; the driver's own "*IDN?" when it opened is line 1.
using Adjust = std::function<void(std::size_t line, Answers& answers)>;

ScriptedInstrument::Responder FormInstrument(Form form, Adjust adjust = {}) {
  return [form, adjust = std::move(adjust), lines = std::size_t{0}](const std::string& line) mutable {
    Answers answers;
    for (const std::string& unit : Units(line))
      if (std::optional<ScriptedInstrument::Answer> answer = UnitAnswer(unit)) answers.push_back(std::move(*answer));
    answers = Morvane::Test::Compose(form, std::move(answers));
    if (adjust) adjust(++lines, answers);
    return answers;
  };
}

// Every answer to `count` lines from line `first` comes `delay` late and, with a pace, a byte at
// a time.
Adjust LateLines(std::size_t first, std::size_t count, std::chrono::milliseconds delay,
                 std::chrono::milliseconds pace = 0ms) {
  return [=](std::size_t line, Answers& answers) {
    if (line < first || line >= first + count) return;
    for (auto& answer : answers) {
      answer.delay = delay;
      answer.pace = pace;
    }
  };
}

// A step marker: "*STB?;" any number of times, then "*IDN?".
bool IsMarker(const std::string& line) {
  std::size_t at = 0;
  while (line.compare(at, 6, "*STB?;") == 0) at += 6;
  return line.compare(at, std::string::npos, "*IDN?") == 0;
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

// Joins its answers; the second line received (the caller's own, right after the driver opened)
// is answered as `late` says, every other at once.
ScriptedInstrument::Responder LateIdentityInstrument(const LateIdentity& late) {
  return FormInstrument(Form::kJoined, LateLines(2, 1, late.delay, late.pace));
}

// The queries after it, with a generous time-out, so that the late answer comes while the first
// one waits: each its own answer or the time-out, and its own answer from the second on.
void ExpectQueriesInStep(Orvix& driver, int queries = 2) {
  EXPECT_TRUE(OwnOrTimeout(Ask(driver, 1, 0, kGenerous), "1"));
  for (int n = 2; n <= queries; ++n) EXPECT_EQ(Ask(driver, n, 0, kGenerous), std::to_string(n)) << "query " << n;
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

// The caller's identity query in a write of two messages, far from its message's end, beside
// white space that only IEEE 488.2 calls so (any byte up to 0x20 but the newline), after a string
// or block that the newline ends on this instrument, or behind a query it does not answer (which
// shortens the joined answer), answered after the caller's read gave up: each answer of the write
// comes 300 ms late. A C caller's string terminator goes out through WriteBytes.
struct CallerWrite {
  const char* name;
  std::string message;
  std::size_t lines;  // the lines the instrument receives
  bool bytes = false;  // written with WriteBytes
};

std::vector<CallerWrite> CallerWrites() {
  using namespace std::string_literals;
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  return {
      {"a command, then the identity query", "*CLS\n*IDN?", 2},
      {"a query, then the identity query", "TXT:B?\n*IDN?", 2},
      {"the identity query, then a long command", "*IDN?;:DISP:TEXT '" + text + "'", 1},
      {"the identity query and its string's terminator", "*IDN?\0"s, 1, true},
      {"a control byte, then the identity query", "\x01*IDN?", 1},
      {"a NUL between a command and the identity query", "*CLS;\0*IDN?"s, 1},
      {"the identity query, then a unit separator byte", "*IDN?\x1F", 1},
      {"an indefinite block ended by the newline, then the identity query", "DATA #0AB\n*IDN?", 2},
      {"a string the newline ends, then the identity query", "DISP:TEXT \"x\n*IDN?", 2},
      {"an apostrophe in plain text, then the identity query", "DISP:TEXT Bob's;*IDN?", 1},
      {"a query the instrument does not know before two it answers", "FOO?;TXT:B?;*IDN?", 1},
  };
}

TEST(CallerIdentityQueryTest, FoundAnywhereInTheWrite) {
  for (const CallerWrite& write : CallerWrites()) {
    for (const FormCase& form : kForms) {
      SCOPED_TRACE(std::string(write.name) + ", " + form.name);
      FakeVisa::Reset();
      ScriptedInstrument instrument(FormInstrument(form.form, LateLines(2, write.lines, 300ms)));
      Orvix driver(instrument.SocketResource(), true, false, "");
      driver.System()->SetIOTimeout(kShort);
      if (write.bytes) {
        driver.System()->WriteBytes(std::vector<unsigned char>(write.message.begin(), write.message.end()));
      } else {
        driver.System()->WriteString(write.message);
      }
      EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.System()->ReadString(); }), kTimeoutText);
      ExpectQueriesInStep(driver, 4);
    }
  }
  FakeVisa::Reset();
}

// The identity line trickles in a byte every 20 ms (some 0.8 s, eight time-outs), and the caller's
// read stops part-way. The queries while it arrives may fail; every one begun once all of it has
// been sent answers its own.
TEST(CallerIdentityQueryTest, TrickledOverManyTimeOuts) {
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(form.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument(FormInstrument(form.form, LateLines(2, 1, 0ms, 20ms)));
    Orvix driver(instrument.SocketResource(), true, false, "");
    driver.System()->SetIOTimeout(kShort);
    driver.System()->WriteString("*IDN?");
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.System()->ReadString(); }), kTimeoutText);
    int n = 0;
    int afterIdentity = 0;
    std::vector<int> failedAfterIdentity;
    while (afterIdentity < 30 && n < 80) {
      const bool identitySent = instrument.Answered() >= 2;  // the open's "*IDN?" and the caller's
      const std::string outcome = Ask(driver, ++n, 0, kShort);
      EXPECT_TRUE(OwnOrTimeout(outcome, std::to_string(n))) << "query " << n;
      if (!identitySent) continue;
      ++afterIdentity;
      if (outcome != std::to_string(n)) failedAfterIdentity.push_back(n);
    }
    EXPECT_EQ(afterIdentity, 30) << "the identity line was still arriving after " << n << " queries";
    EXPECT_TRUE(failedAfterIdentity.empty())
        << failedAfterIdentity.size() << " of " << afterIdentity << " queries begun after the identity line had come"
        << " failed, the first of them query " << failedAfterIdentity.front() << " of " << n;
  }
  FakeVisa::Reset();
}

// The instrument never answers the caller's identity query. Queries may fail until the caller
// clears the I/O once the instrument has nothing more to send; from then on they answer.
TEST(CallerIdentityQueryTest, NeverAnsweredThenClearIO) {
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(form.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument(FormInstrument(form.form, [](std::size_t line, Answers& answers) {
      if (line == 2) answers.clear();
    }));
    Orvix driver(instrument.SocketResource(), true, false, "");
    driver.System()->SetIOTimeout(kShort);
    driver.System()->WriteString("*IDN?");
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.System()->ReadString(); }), kTimeoutText);
    for (int n = 1; n <= 5; ++n)
      EXPECT_TRUE(OwnOrTimeout(Ask(driver, n, 0, kShort), std::to_string(n))) << "query " << n;
    instrument.WaitUntilIdle();
    driver.System()->ClearIO();
    const std::string first = Ask(driver, 6, 0, kGenerous);
    EXPECT_EQ(first, "6") << "the first query after ClearIO";
    if (first == kTimeoutText) continue;  // the next would wait out its time-out as well
    EXPECT_EQ(Ask(driver, 7, 0, kGenerous), "7") << "the second query after ClearIO";
  }
  FakeVisa::Reset();
}

// ---------------------------------------------------------------------------------------------
// An instrument that reads the byte stream as IEEE 488.2 program messages, the driver's markers
// with the caller's writes, as a real one does: a unit it rejects skipped byte by byte up to its
// ";", past a quote; a learn string of several units before the identity line; a block or string
// the caller leaves open that takes in what the driver writes next.

constexpr int kLearnUnits = 4;

// A learn string of `units` settings, joined by ";".
std::string LearnString(int units) {
  static const char* const kSettings[] = {":SOUR1:FUNC SIN", ":SOUR1:FREQ +1.234500000000000E+03",
                                          ":SOUR1:VOLT +2.500000000000000E-01", ":OUTP1 OFF"};
  std::string learn;
  for (int i = 0; i < units; ++i) learn += (i > 0 ? ";" : "") + std::string(kSettings[i % std::size(kSettings)]);
  return learn;
}

// As UnitAnswer says, by the header ("VAL?" by its data too); "*LRN?" with a learn string.
std::optional<ScriptedInstrument::Answer> ProgramUnitAnswer(const Morvane::Test::ProgramUnit& unit,
                                                            std::string_view text) {
  if (unit.header == "*LRN?") return ScriptedInstrument::Answer{LearnString(unit.answerUnits)};
  return UnitAnswer(unit.header == "VAL?" ? std::string(text) : unit.header);
}

// A strict instrument: it checks headers and data, knows only the tests' headers and the driver's
// own, and skips a unit it rejects byte by byte, reading no string or block in it.
Morvane::Test::ReaderOptions StrictReading() {
  Morvane::Test::ReaderOptions options;
  options.strict = true;
  options.learnUnits = kLearnUnits;
  options.knows = Morvane::Test::KnowsOnly({"*IDN?", "*STB?", "*LRN?", "*CLS", "TXT:A?", "TXT:B?", "SOUR1:FREQ?",
                                            "VAL?", "DATA", "DISP:TEXT"});
  return options;
}

ScriptedInstrument::StreamReader StrictInstrument(Form form, Adjust adjust = {}) {
  return Morvane::Test::ReadingPrograms(StrictReading(), form, ProgramUnitAnswer, std::move(adjust));
}

// Well past the searches of the calls that run out of time before it: a late answer of the
// caller's meets the search of the call after them.
constexpr auto kLateCaller = 500ms;
// A query on an idle instrument has its answer long before; a late answer comes within it.
constexpr auto kOneTry = 1s;

// After a write of the caller's whose answers come kLateCaller late: raw queries and frequency
// getters in turn, `failing` of them with a short time-out, which run out of time before those
// answers come, then a query whose search meets them; each its own answer or the time-out. Then,
// once the instrument has answered all it was sent, the session answers again: on an instrument
// that joins, by itself; on one that answers line by line, by itself or after ClearIO (the driver
// may owe it more identity lines than it gives).
void ExpectInStepThenAnswering(Orvix& driver, ScriptedInstrument& instrument, Form form, int failing) {
  const auto output = (*driver.OutputChannels())[0]->Output();
  const std::string frequency = Outcome([] { return kFrequency; });
  const auto getFrequency = [&](std::chrono::milliseconds timeout) {
    driver.System()->SetIOTimeout(timeout);
    return Outcome([&] { return output->GetFrequency(); });
  };
  int n = 0;
  for (int call = failing; call > 0; --call) {
    if (call % 2 == 0) {
      ++n;
      EXPECT_TRUE(OwnOrTimeout(Ask(driver, n, 0, kShort), std::to_string(n))) << "query " << n;
    } else {
      EXPECT_TRUE(OwnOrTimeout(getFrequency(kShort), frequency)) << "frequency, " << call << " calls before the wait";
    }
  }
  ++n;
  EXPECT_TRUE(OwnOrTimeout(Ask(driver, n, 0, kOneTry), std::to_string(n)))
      << "query " << n << ", whose search meets the late answer";
  instrument.WaitUntilIdle();
  ++n;
  std::string again = Ask(driver, n, 0, form == Form::kJoined ? kGenerous : kOneTry);
  if (form == Form::kLineByLine && again == kTimeoutText) {
    instrument.WaitUntilIdle();
    driver.System()->ClearIO();
    again = Ask(driver, ++n, 0, kGenerous);
  }
  EXPECT_EQ(Shown(again), std::to_string(n)) << "query " << n << ", once the instrument was idle";
  if (again == kTimeoutText) return;  // the getter would wait out its time-out as well
  EXPECT_EQ(getFrequency(kGenerous), frequency);
}

// Writes of the caller's that the strict instrument may read otherwise than the driver expects:
// a unit it rejects (a "#" that starts no block, a header that begins with a digit) skipped up to
// the ";" inside what a lenient reader takes for a string, so that the identity query in it is
// answered; a learn string of 4 units joined before the identity line; a block left one byte
// short (the newline is its second byte), which takes in the first byte of the marker the driver
// writes next, so that the instrument answers the caller's queries and the rest of the marker as
// one message. Their answers come late enough to meet the search after `failing` failed ones:
// the first search's plain marker, or a later one whose marker has as many fields before the
// identity line as the caller's joined answer.
struct ProgramWrite {
  const char* name;
  const char* message;
  int failing;
};

const ProgramWrite kProgramWrites[] = {
    {"a \"#\" that starts no block, then a quote", "DATA #,'a;*IDN?;'", 0},
    {"a header that begins with a digit, then a quote", "1FOO 'x;*IDN?;'", 0},
    {"a learn query, then the identity query", "*LRN?;*IDN?", 2},
    {"a block one byte short after the identity query", "TXT:A?;*IDN?;DATA #13a", 1},
};

TEST(ProgramReadingTest, CallerWriteAnsweredLate) {
  for (const ProgramWrite& write : kProgramWrites) {
    for (const FormCase& form : kForms) {
      SCOPED_TRACE(std::string(write.name) + ", " + form.name);
      FakeVisa::Reset();
      ScriptedInstrument instrument(StrictInstrument(form.form, LateLines(2, 1, kLateCaller)));
      Orvix driver(instrument.SocketResource(), true, false, "");
      driver.System()->SetIOTimeout(kShort);
      driver.System()->WriteString(write.message);
      EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.System()->ReadString(); }), kTimeoutText);
      ExpectInStepThenAnswering(driver, instrument, form.form, write.failing);
    }
  }
  FakeVisa::Reset();
}

// The caller leaves a string open on an instrument that reads a newline in a string as data: the
// string takes in whatever the driver writes next, so a getter may fail. Once the instrument is
// idle the caller clears the I/O and closes the string: the write goes out as written, and the
// session answers again.
TEST(ProgramReadingTest, StringLeftOpenClosedAfterClearIO) {
  const std::string frequency = Outcome([] { return kFrequency; });
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(form.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument(StrictInstrument(form.form));
    Orvix driver(instrument.SocketResource(), true, false, "");
    const auto output = (*driver.OutputChannels())[0]->Output();
    driver.System()->SetIOTimeout(kShort);
    driver.System()->WriteString("DISP:TEXT 'Hello");
    EXPECT_TRUE(OwnOrTimeout(Outcome([&] { return output->GetFrequency(); }), frequency));
    instrument.WaitUntilIdle();
    driver.System()->ClearIO();
    EXPECT_EQ(Outcome([&] {
                driver.System()->WriteString("'");
                return "written";
              }),
              "written");
    driver.System()->SetIOTimeout(kGenerous);
    const std::string getter = Outcome([&] { return output->GetFrequency(); });
    EXPECT_EQ(getter, frequency);
    if (getter == kTimeoutText) continue;  // the query would wait out its time-out as well
    EXPECT_EQ(Ask(driver, 1, 0, kGenerous), "1");
  }
  FakeVisa::Reset();
}

// ---------------------------------------------------------------------------------------------
// The caller's recovery with ClearIO: an instrument still busy after it, a message the caller left
// open at it, identity queries the instrument never answers.

// An instrument that reads every header it is sent, strings and blocks whole (a waveform's block
// too), and a newline inside a string as data; while `late` holds a delay, every answer comes
// that late.
ScriptedInstrument::StreamReader LenientInstrument(Form form, std::shared_ptr<std::atomic<int>> late = nullptr) {
  return Morvane::Test::ReadingPrograms(Morvane::Test::ReaderOptions{}, form, ProgramUnitAnswer,
                                        [late](std::size_t, Answers& answers) {
                                          if (late == nullptr || *late == 0) return;
                                          for (auto& answer : answers) answer.delay = std::chrono::milliseconds(*late);
                                        });
}

// 8,192 samples of a sine wave as big-endian float32, as a waveform goes out: one byte in about
// twelve is a "?".
std::vector<unsigned char> SineSamples() {
  std::vector<unsigned char> bytes;
  for (int i = 0; i < 8192; ++i) {
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(std::sin(2 * std::numbers::pi * i / 512)));
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(bits >> shift));
  }
  return bytes;
}

// After a waveform (or a string holding ";") the readings of the stream stand apart for good. A
// query answered late, ClearIO once the instrument is idle, then a getter whose marker the busy
// instrument answers between one and two time-outs late, so that it fails: the caller's raw
// query after it gets its own answer or fails, never the marker's, and the session answers again.
TEST(ClearIORecoveryTest, BusyAfterClearIONeverGivesARawQueryAnotherAnswer) {
  const std::string frequency = Outcome([] { return kFrequency; });
  const std::vector<unsigned char> sine = SineSamples();
  const std::pair<const char*, std::function<void(Orvix&)>> befores[] = {
      {"a waveform of 8,192 samples",
       [&](Orvix& driver) {
         (*driver.OutputChannels())[0]->OutputFunction()->ArbitraryWaveform()->LoadArbWaveform("w", sine);
       }},
      {"a string holding \";\"", [](Orvix& driver) { driver.System()->WriteString("DISP:TEXT 'a;b'"); }},
  };
  for (const auto& [name, before] : befores) {
    for (const FormCase& form : kForms) {
      SCOPED_TRACE(std::string(name) + ", " + form.name);
      FakeVisa::Reset();
      const auto late = std::make_shared<std::atomic<int>>(0);
      ScriptedInstrument instrument(LenientInstrument(form.form, late));
      Orvix driver(instrument.SocketResource(), true, false, "");
      const auto output = (*driver.OutputChannels())[0]->Output();
      before(driver);
      EXPECT_EQ(Ask(driver, 1, 500, kShort), kTimeoutText);
      instrument.WaitUntilIdle();
      driver.System()->ClearIO();
      *late = 150;  // between one and two time-outs of kShort
      EXPECT_EQ(Outcome([&] { return output->GetFrequency(); }), kTimeoutText);
      *late = 0;
      const std::string raw = Outcome([&] {
        driver.System()->SetIOTimeout(kOneTry);
        driver.System()->WriteString("TXT:A?");
        return driver.System()->ReadString();
      });
      EXPECT_TRUE(OwnOrTimeout(raw, "A"));
      instrument.WaitUntilIdle();
      EXPECT_EQ(Shown(Ask(driver, 2, 0, kGenerous)), "2");
      driver.System()->SetIOTimeout(kGenerous);
      EXPECT_EQ(Outcome([&] { return output->GetFrequency(); }), frequency);
    }
  }
  FakeVisa::Reset();
}

// The caller leaves a string open in a message that holds an identity query, clears the I/O and
// closes the string: the instrument answers that identity query then, and the driver owes it
// again, so that neither it nor a marker's answer is read as another query's.
TEST(ClearIORecoveryTest, AMessageOpenAtClearIOIsOwedOnceClosed) {
  const std::pair<Form, const char*> cases[] = {{Form::kJoined, "*IDN?;DISP:TEXT 'Hello"},
                                               {Form::kLineByLine, "*IDN? 'Hello"}};
  for (const auto& [form, open] : cases) {
    SCOPED_TRACE(open);
    FakeVisa::Reset();
    ScriptedInstrument instrument(LenientInstrument(form));
    Orvix driver(instrument.SocketResource(), true, false, "");
    driver.System()->WriteString(open);
    instrument.WaitUntilIdle();
    driver.System()->ClearIO();
    driver.System()->WriteString("'");
    EXPECT_TRUE(OwnOrTimeout(Ask(driver, 1, 0, kOneTry), "1"));
    instrument.WaitUntilIdle();
    EXPECT_EQ(Shown(Ask(driver, 2, 0, kGenerous)), "2");
    EXPECT_EQ(Shown(Ask(driver, 3, 0, kGenerous)), "3");
  }
  FakeVisa::Reset();
}

// Identity queries inside a string, which an instrument that rejects the unit would answer and
// this one never does, written in step many times; then one answer comes late. The instrument
// answers every marker: each search settles at least one of those queries, and the session
// answers again by itself, without ClearIO, after a failed command or so for each.
TEST(ClearIORecoveryTest, IdentityQueriesNeverAnsweredStopNoSession) {
  for (const int writes : {17, 40}) {
    SCOPED_TRACE(writes);
    FakeVisa::Reset();
    ScriptedInstrument instrument(LenientInstrument(Form::kJoined));
    Orvix driver(instrument.SocketResource(), true, false, "");
    for (int i = 0; i < writes; ++i) driver.System()->WriteString("MACRO:DEF 'm','*CLS;*IDN?'");
    int n = 1;
    EXPECT_EQ(Ask(driver, n, 300, kShort), kTimeoutText);
    std::string outcome;
    for (int call = 0; call < writes + 8 && outcome != std::to_string(n); ++call) {
      outcome = Ask(driver, ++n, 0, kShort);
      EXPECT_TRUE(OwnOrTimeout(outcome, std::to_string(n))) << "query " << n;
    }
    EXPECT_EQ(Shown(outcome), std::to_string(n)) << "no answer within " << writes + 8 << " calls";
    for (int i = 0; i < 3; ++i) {
      ++n;
      EXPECT_EQ(Shown(Ask(driver, n, 0, kGenerous)), std::to_string(n)) << "query " << n;
    }
  }
  FakeVisa::Reset();
}

// The same identity query never answered, after a write that leaves some reading inside a block
// the instrument is not in with 4 KB or more of it still to come, and sixteen queries answered in
// step, which widen the shapes that query's answer may take past every marker kind. Each marker
// then lands in that block's data for those readings and is owed every shape, so no search
// settles what is owed, and the session would answer again by itself only once the markers had
// brought the block's rest under 4 KB. Every later call fails with the time-out, none returns
// another query's answer, and ClearIO once the instrument is idle brings the session back.
TEST(ClearIORecoveryTest, NeverAnsweredInsideALongOpenBlockWaitsForClearIO) {
  constexpr int kGetters = 16;
  constexpr int kLaterCalls = 8;
  const std::string frequency = Outcome([] { return kFrequency; });
  const std::string filler(8192, 'x');
  const std::string unreadBlock = ";X #6100000";
  // Strict, knowing the macro's definition too: "FOO" is skipped to the newline, the block's
  // header in it read as text, and the macro's definition is taken whole, so the identity query
  // in its string is never answered.
  const auto strictWithMacros = [] {
    Morvane::Test::ReaderOptions options = StrictReading();
    options.knows = [knows = options.knows](std::string_view header) { return header == "MACRO:DEF" || knows(header); };
    return Morvane::Test::ReadingPrograms(std::move(options), Form::kJoined, ProgramUnitAnswer);
  };
  struct Trigger {
    const char* name;
    std::string write;
    std::function<ScriptedInstrument::StreamReader()> instrument;
  };
  const Trigger triggers[] = {
      {"a block in a string, the newline in it read as data", "DISP:TEXT 'Line 1\nOrder #512345'",
       [] { return LenientInstrument(Form::kJoined); }},
      {"a block in a unit the instrument rejects and skips", "FOO #6100000" + filler, strictWithMacros},
      {"a block in a block's data, the block read whole",
       "DATA #48192" + unreadBlock + filler.substr(unreadBlock.size()),
       [] { return LenientInstrument(Form::kJoined); }},
  };
  for (const Trigger& trigger : triggers) {
    SCOPED_TRACE(trigger.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument(trigger.instrument());
    Orvix driver(instrument.SocketResource(), true, false, "");
    const auto output = (*driver.OutputChannels())[0]->Output();
    const auto getFrequency = [&](std::chrono::milliseconds timeout) {
      driver.System()->SetIOTimeout(timeout);
      return Outcome([&] { return output->GetFrequency(); });
    };
    driver.System()->WriteString(trigger.write);
    for (int i = 0; i < kGetters; ++i) EXPECT_EQ(getFrequency(kGenerous), frequency) << "getter " << i;
    driver.System()->WriteString("MACRO:DEF 'm','*CLS;*IDN?'");
    int n = 1;
    EXPECT_EQ(Ask(driver, n, 300, kShort), kTimeoutText);
    std::string outcome;
    for (int call = 0; call < kLaterCalls; ++call) {
      if (call % 2 == 0) {
        outcome = Ask(driver, ++n, 0, kShort);
        EXPECT_TRUE(OwnOrTimeout(outcome, std::to_string(n))) << "query " << n;
      } else {
        outcome = getFrequency(kShort);
        EXPECT_TRUE(OwnOrTimeout(outcome, frequency)) << "frequency, call " << call;
      }
    }
    EXPECT_EQ(outcome, kTimeoutText) << "answered again by itself: ClearIO has nothing to bring back";
    instrument.WaitUntilIdle();
    driver.System()->ClearIO();
    ++n;
    EXPECT_EQ(Shown(Ask(driver, n, 0, kGenerous)), std::to_string(n)) << "the first query after ClearIO";
    EXPECT_EQ(getFrequency(kGenerous), frequency);
  }
  FakeVisa::Reset();
}

// One write of 70,000 identity queries would take those unread past the bound: it is refused, and
// the instrument receives nothing of it. The session answers on.
TEST(ProgramReadingTest, TooManyIdentityQueriesRefusedUnsent) {
  constexpr const char* kTooMany =
      "Too many identity queries whose answers have not been read. Read them, or clear the I/O, first.";
  std::string write;
  for (int i = 0; i < 70'000; ++i) write += "*IDN?;";
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(form.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument(StrictInstrument(form.form));
    Orvix driver(instrument.SocketResource(), true, false, "");
    instrument.WaitUntilIdle();
    const std::vector<std::string> opened = instrument.Received();
    driver.System()->SetIOTimeout(kShort);
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { driver.System()->WriteString(write); }), kTooMany);
    EXPECT_EQ(Shown(Ask(driver, 1, 0, kGenerous)), "1");
    // Its answer came back: all written before it has arrived.
    const std::vector<std::string> received = instrument.Received();
    EXPECT_EQ(received.size(), opened.size() + 1);
    if (received.size() > opened.size()) {
      EXPECT_EQ(Shown(received[opened.size()]), "VAL? 1,0") << "the first message after those of the open";
    }
    driver.System()->SetIOTimeout(kGenerous);
    EXPECT_EQ(Outcome([&] { return (*driver.OutputChannels())[0]->Output()->GetFrequency(); }),
              Outcome([] { return kFrequency; }));
  }
  FakeVisa::Reset();
}

// ---------------------------------------------------------------------------------------------
// An instrument that answers a compound query one line per query ("*STB?;*IDN?": "0", then the
// identity), with answers late around the time-out.

// Rounds of three queries sent back to back, answered 40 to 290 ms late against a time-out of
// 100 ms (late enough, now and then, for the search for the step to run out of time as well,
// so that the next one asks with a compound marker), then one with a generous time-out: no
// query reads another's answer (nor a status byte), and the last of every round answers.
TEST(LineByLineInstrumentTest, RoundsOfLateAnswersStayInStep) {
  FakeVisa::Reset();
  ScriptedInstrument instrument(FormInstrument(Form::kLineByLine));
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
// An instrument that answers everything in order but stays busy for many time-outs: its answer to
// the first query comes late, and every line after it waits its turn.

// Raw queries and frequency getters in turn, through a stall of some 19 time-outs and half a
// second past it: each its own value or the time-out, never a stale value nor a marker's answer
// read as 0. Once the instrument has answered all it was sent, both answer at once.
TEST(StalledInstrumentTest, CallsDuringAndAfterTheStallGetTheirOwnAnswers) {
  constexpr auto kStall = 1900ms;
  const std::string frequency = Outcome([] { return kFrequency; });
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(form.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument(FormInstrument(form.form));
    Orvix driver(instrument.SocketResource(), true, false, "");
    const auto output = (*driver.OutputChannels())[0]->Output();
    const auto getFrequency = [&](std::chrono::milliseconds timeout) {
      driver.System()->SetIOTimeout(timeout);
      return Outcome([&] { return output->GetFrequency(); });
    };
    const auto start = std::chrono::steady_clock::now();
    int n = 1;
    EXPECT_EQ(Ask(driver, n, static_cast<int>(kStall.count()), kShort), kTimeoutText);
    for (int call = 0; call < 60 && std::chrono::steady_clock::now() - start < kStall + 500ms; ++call) {
      if (call % 2 == 0) {
        ++n;
        EXPECT_TRUE(OwnOrTimeout(Ask(driver, n, 0, kShort), std::to_string(n))) << "query " << n;
      } else {
        EXPECT_TRUE(OwnOrTimeout(getFrequency(kShort), frequency)) << "frequency, call " << call;
      }
    }
    instrument.WaitUntilIdle();
    ++n;
    EXPECT_EQ(Ask(driver, n, 0, kGenerous), std::to_string(n)) << "query " << n << " once the instrument was idle";
    EXPECT_EQ(getFrequency(kGenerous), frequency);
  }
  FakeVisa::Reset();
}

// Hundreds of queries with a time-out of a few milliseconds fail while the instrument is stalled,
// far more than there are marker kinds. While nothing is answered the driver sends no more than
// 16 markers; no query returns another's answer, and the instrument answers again once it has
// caught up.
TEST(StalledInstrumentTest, HundredsOfFailedQueriesSendFewMarkers) {
  constexpr auto kStall = 2000ms;
  constexpr auto kTiny = 4ms;
  constexpr int kMostMarkers = 16;
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(form.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument(FormInstrument(form.form));
    Orvix driver(instrument.SocketResource(), true, false, "");
    const auto start = std::chrono::steady_clock::now();
    int n = 1;
    EXPECT_EQ(Ask(driver, n, static_cast<int>(kStall.count()), kTiny), kTimeoutText);
    // Stops well before the stall ends: every line the instrument has received by the time it is
    // idle went out while it answered nothing.
    int failed = 0;
    while (n < 600 && std::chrono::steady_clock::now() - start < kStall - 300ms) {
      ++n;
      const std::string outcome = Ask(driver, n, 0, kTiny);
      EXPECT_TRUE(OwnOrTimeout(outcome, std::to_string(n))) << "query " << n;
      failed += outcome == kTimeoutText ? 1 : 0;
    }
    ASSERT_GE(failed, 4 * kMostMarkers) << "too few queries failed during the stall to show a bound";
    instrument.WaitUntilIdle();
    const std::vector<std::string> lines = instrument.Received();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "VAL? 1," + std::to_string(kStall.count()));
    const auto markers = std::count_if(lines.begin() + 2, lines.end(), IsMarker);
    EXPECT_LE(markers, kMostMarkers) << "markers sent while " << failed << " queries failed during the stall";
    for (int i = 0; i < 2; ++i) {
      ++n;
      EXPECT_EQ(Ask(driver, n, 0, kGenerous), std::to_string(n)) << "query " << n << " once the instrument was idle";
    }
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
