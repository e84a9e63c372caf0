// The input is an instrument that answers late, never, twice, in pieces, cut short or after a long
// stall: a driver opened on the test VISA library's timed instrument (virtual time: nothing sleeps)
// calls readers of instrument answers, chosen by input bytes: every property getter and
// argument-free query of the public handles; the readers that take arguments (configuration,
// catalogs, upload, screen dump, waveform attributes, raw reads, the status check); and the
// caller's own I/O: a write of the caller's, built from input bytes, through System WriteString or
// WriteBytes with its answers left unread, the same with its answers' responses read through System
// ReadString, and System ClearIO. Driver exceptions are the expected outcome of junk and of answers
// that do not come in time; crashes, sanitizer reports, hangs and inputs that outlast libFuzzer's
// time-out (see The time an input takes) are findings, and so are a block read that reports success
// where the instrument sent no block, a reader that succeeds with a value other than the one its
// own queries were answered with, more step markers sent while the driver reads nothing than may
// be unanswered at once, and a session that does not find its step again by itself (see Liveness).
//
// The instrument. It reads every byte written to it, the driver's commands, its step markers and
// the caller's writes alike, with the reader of IEEE 488.2 program messages that the test
// instruments share (tests/support/ProgramReader.h), one per session. On a raw socket the bytes are
// one stream: a string or block that one write leaves open goes on in the next, and may take in a
// marker, whole (it then goes unanswered) or in part (a block that ends inside it: the instrument
// answers the units of the caller's message and what is left of the marker as one message). On an
// IEEE 488.2 connection the last byte of each write comes with END, which ends the message and
// whatever is open in it. Where instruments differ the session follows one reading of each, picked
// by input bits (see Readings): a newline inside a string is data, or ends the message; a quote or
// "#" where no data element starts is text of a unit in error, or opens a string or block; after a
// command error the next unit is read, or the rest of the message dropped; a header run into other
// bytes (`*IDN?"x"`, `*IDN?,`) is a syntax error, or taken; a ":" before a common header is a
// syntax error, or taken. Its reader is lenient or strict. A lenient one checks how units, headers
// and data elements are laid out (mnemonics begun by a letter, elements separated by ","), not the
// headers and data themselves; a header it does not know leaves its unit unanswered, and the unit
// is read on, strings and blocks whole. A strict one also checks headers and data as IEEE 488.2
// defines their syntax (a mnemonic is a letter and at most 11 more letters, digits or "_"; data
// that is neither a string nor a block is a decimal number with an optional suffix, character data
// or a "#H", "#Q" or "#B" number), and a header it does not know is a fault like any other. Either
// skips a unit in error byte by byte to its ";" or newline, its strings and blocks unread (unless
// quotes and "#" open them there, above), so that an identity query inside what another reader
// takes for a string or block is answered. It answers each message that it ends and that has
// answered units, at the write that ends it: the answers of those units in order, joined by ";", or
// one per line on an instrument that answers line by line. Units in error and queries it does not
// know get none. The queries of a command of the driver's own are answered together by the next
// record of the input; those of the markers ("*IDN?", with up to fifteen "*STB?;" before it) and of
// the caller's writes by fixed answers: the identity line to "*IDN?", "0" to "*STB?" and "*ESR?",
// "1" to "*OPC?", `+0,"No error"` to "SYST:ERR?", "A" to "TXT:A?", and to the learn query "*LRN?" a
// learn string of 1 to 16 units joined by ";" (one line, also line by line); their response still
// takes a record, for its timing and cut. In a record's text "%" becomes the response's number (so
// that each answer is the answer of one query) and byte 0x01 a newline byte (blocks with newlines
// in their data). Byte 0x02 in a record cuts the response short: of the record's text the bytes
// before it come, of fixed answers as many bytes as precede it, without the newline, and the next
// answer follows on. No record's text holds the identity line as a unit of a response, at its end
// or before a ";": after each identity line in it that ";", a newline or the text's end follows
// goes a byte the identity does not hold. The record's timing byte says when the answer comes,
// counted from the write, in the session's time-out T then (a search writes its marker with what
// is left of its time, or after System ClearIO with the short wait for what has arrived):
//   bits 0-2: 0-1 at once, 2 after 3/2 of the session's own time-out (the one the call began
//             with, T at the open: a marker comes between one and two of the caller's time-outs
//             late), 3 after a stall of 256 T, 4 after T/2, 5 just past the time-out (T + 5 ms),
//             6 after 3 T, 7 never;
//   bit 3:    the instrument answers twice: a second copy follows the first after the gap;
//   bits 4-5: 0 whole; 1-3 in two pieces, cut at that many quarters of its length, the second
//             piece the gap after the first;
//   bits 6-7: the gap: 0, 5 ms, T + 5 ms or 3 T.
// Answers never overtake earlier ones (the library delays a part to the one before it), so a
// stalled answer holds every later one until it comes. When the records are used up, fixed answers
// come at once and a record's never. Before each call the clock moves on by the call's pause, so
// that a late answer can come before the next command or after it. The library's viClear keeps
// answers still to come on a raw socket and drops them on an IEEE 488.2 connection.
//
// A raw socket frames responses as ResponseEnd says: a read ends at each newline, and the
// response goes on while that newline lies in a definite-length block, which (like a string)
// starts only where a response data element does. An answer is malformed when it is cut short,
// or when it is not one whole response so framed (line by line: when one of its answers is not).
//
// The oracle. A call that sent a query, reads its answer and succeeded is replayed, after the
// run, on a fresh driver with the same options over an instrument that is in step: it answers
// the call's own writes, in order, with the answers scripted for them, at once, and markers as
// above. The replay must succeed, write the same commands (the step searches' markers aside) and
// return the same values (compared exactly: floating-point values to 17 significant digits).
//
// Markers and the caller's messages alike. A caller's message can be exactly a marker ("*IDN?",
// "*STB?;*IDN?"). Both get the same answer; which of the two a write was shows once the call's
// WriteString returns (its last write was the caller's message, any write before it a search's
// marker) or the call ends without it returning (it wrote no message of the caller's).
//
// Markers in flight. On a raw socket the driver sends a marker only while fewer than 16 are unheard
// (no response that may end their answer has begun since they went out), and only a response it
// reads can be heard: no more than 16 may go out while it reads no byte (System ClearIO gives up
// what is owed and starts the count again).
//
// Liveness. On a raw socket to an instrument that joins its answers, the session finds its step
// again by itself, without System ClearIO, however many entries it owes are never answered (an
// identity query in a string, which an instrument that rejects the unit answers and a lenient one
// never does): a marker's joined answer settles the oldest entry it may be taken for and every
// entry before that, so each such entry costs at most one search that does not end. It is watched
// once the records are used up and every answer given has come (each later one comes at once),
// while the instrument stands at a message's start (it answers every marker, at once and whole) and
// fewer than 16 markers may have gone unheard since the driver last found its step or System
// ClearIO (one never answered, read into another message, not answered once, whole and in one part,
// or answered while the framing of what was still to be read was not sure): with 16 unheard it
// rightly waits, as for an instrument that stays busy. A call of the caller's own that then fails
// after it wrote or read, its WriteString or WriteBytes not returned (an empty message writes
// nothing and returns), is a search in vain; the count starts again at any write but a marker and
// at System ClearIO. It may reach the number of identity queries written so far ("*IDN?" in any
// letter case, in the caller's writes and the driver's commands, and in every marker but those
// written at a message's start once every answer came at once), each of which may be owed and never
// answered, plus 4 for what the stream held when the watch began (a response kept from a failed
// read may cost a search that runs out of time inside it and one that drops it, and the first
// identity answer after the drop counts for the oldest entry only); one more is a finding. Not
// watched: an identity line that holds ";", which is told only alone, so that a joined identity
// answer of the caller's is never counted.
//
// The time an input takes. The caller's writes of one input take at most 1 MiB in all (a write
// stops taking bytes past it, and a call whose write would pass it is not made), so that an
// input's work stays bounded however far its pieces expand; the slowest inputs then take about
// 10 s with sanitizers on a loaded machine (sixteen calls, each made 621 times, with the status
// check and tracing; or a MiB of the caller's text). scripts/test.sh runs this target with
// libFuzzer's -timeout=60: a reader of the caller's writes whose time grows with the square of
// their size outlasts it on one piece of 24,000 block headers (264,000 bytes).
//
// What cannot be checked. An extra answer may read as a valid value for a later query; the driver
// cannot tell it apart and finds out only once something fails to parse. Extra answers: a second
// copy, a malformed answer, the answers to a caller's write left unread or not read from the start
// of a message (one that goes on with a message an earlier write began), the answers to a message
// of the caller's that a command of the driver's own ends, and what follows a search that may have
// ended early; on a raw socket also the rest of an answer whose start was dropped (a response read
// in part that a clear of the I/O dropped, that the drop of what had arrived after System ClearIO
// stopped inside, or that a failed search may have dropped because it went on with it), and the
// answers still to come at System ClearIO of the messages the instrument had ended by then (the
// answers of a message it ends later are owed, below). System ClearIO says that the instrument has
// nothing more to send: the driver gives up what it owes, but for the identity queries of a message
// that one of its readings still holds open, which are owed again once a later write (the caller's,
// a command's or a marker) may end that message; and its next search first drops what has arrived
// (a call that reads before its first write, a marker, shows it). While nothing has been written
// since System ClearIO and a string or block the caller left open may still take in a marker, the
// caller's write goes out instead, after that drop and without a search (a call that reads before
// its first write, the caller's message as the first write after System ClearIO, shows it); the
// session stays out of step, and its next command searches. Once anything has gone out after System
// ClearIO (a marker, a command of the driver's own, the caller's message), the caller's writes
// search first like every other. The driver's own clears, after a failed screen dump or status
// check, keep what is owed and drop only a response kept from a failed read. A failed search can
// drop a response only when its call began out of step (after a failed call) with a message read in
// part. From the write that brings an extra answer, calls are not checked until the session has
// been seen to find its step again:
//   - IEEE 488.2: a device clear (viClear) after that write. It empties the instrument's output
//     queue and the driver forgets any response read in part, so nothing stale is left.
//   - Raw socket: the driver writes a command right after a step search that was clean. A search
//     reads responses until everything owed is settled (StepTracker's rules), the newest marker
//     included, and the command goes out only then. Nothing is written after the newest marker
//     until that command (a search that finds 16 markers unheard sends none and only reads), so its
//     answer is the last to come before the command; a search that cannot end before that answer (a
//     clean one) leaves nothing stale. The newest marker must end one message, its own or one of
//     the caller's that it was read into, answered exactly once and whole, and either
//       (a) every answer given before it had been read in full when it was written: then all
//           that can come before its answer is the rest of a response kept from a failed read,
//           which never settles what was written after it began; or
//       (b) framing is sure and no spare identity line can come. Framing is sure when no answer
//           since the last clean search was malformed and no response read in part was dropped,
//           before the marker or after it: else the tail of one answer joined to the head of the
//           next reads as a whole response of any shape, and the driver cannot know: the answer
//           "5;#12" (a block that claims two bytes it lacks) and then "0;<identity>" read as one
//           valid response of three units, "5", a block of the newline and "0", and the identity:
//           the shape of a marker one kind above the one answered. A spare identity line is one
//           that no owed entry stands for: a second copy of an identity answer, and every identity
//           answer still to come when a search found its step or System ClearIO gave up what was
//           owed (nothing is owed then for a message the instrument had ended). Every other
//           identity line given counts as owed: a marker's, and every one given for the caller's
//           messages, a message ended after System ClearIO included. A message begun in a caller's
//           write is the caller's to its end, whatever writes it takes in (only the caller's writes
//           leave a string or block open), a marker's units read into it included. Whichever
//           reading the instrument follows, the driver must owe, for each message of the caller's,
//           at least one identity line per identity answer the instrument gives, and an entry that
//           a joined answer of the shape given settles. When it owes less, a spare line settles a
//           marker early and a later query returns another's answer: a finding. When it owes more,
//           commands fail with the time-out, which is safe (joined, each entry owed that is never
//           answered may cost one, see Liveness; line by line, until System ClearIO). With framing
//           sure and no spare, a response settles nothing written after its own query (counted line
//           by line, an identity line settles a line of the oldest entry; joined, an answer settles
//           the oldest entry of its shape, its own or one whose answer was lost, and those before),
//           and nothing owed is ever forgotten, so the newest marker is settled by its own answer
//           or not at all. A spare settles an entry in another's place, whose own answer is spare
//           in turn, so spares count until every identity answer given has been read.
//     So after a malformed answer or a dropped response, calls on a raw socket stay unchecked
//     until a clean search of kind (a): one written when every answer given before had been
//     read (as the drop of what has arrived, after System ClearIO, may bring about).
// A call is checked only when no extra answer was in play at any of its own writes.
// Setting the environment variable FUZZ_DRIVER_ANSWERS_LOG prints what the instrument received
// and sent, with times, and what the model made of it, to standard error.
//
// Input: a setup byte (bits 0-4: the model, bit 5: the instrument status check after each
// operation, bit 6: the identity line comes from the input instead of a fixed one, bit 7: a
// connection without IEEE 488.2), a plan byte (bits 0-3: the number of calls less one, bit 4:
// tracing, from the I/O up, bit 5: reset at open, bit 6: the instrument answers compound queries
// line by line), a reading byte (bits 0-4 the readings, each set bit the second one above: 0 a
// newline in a string ends the message, 1 a quote or "#" where no data element starts opens a
// string or block, 2 a command error drops the rest of the message, 3 a header run into other bytes
// is taken, 4 a ":" before a common header is taken; bits 5-7: the number of the caller's writes
// less one), an instrument byte (bit 0: its reader is strict; bits 1-4: the units of its learn
// string less one), four bytes per call (reader number, big-endian; an argument: bit 0 picks the
// channel, the rest the value; for the caller's readers bit 0 writes through WriteBytes, the rest
// picks the write; a pause byte: bits 0-2 the pause before the call, 0, 0, 1 ms, 5 ms, 20 ms,
// T / 2, T + 5 ms, 3 T; bits 3-7, n: while the call reads nothing from the instrument, it is made
// again, up to 20 n more times, so that one call outlasts a stall), then with bit 6 the identity
// line (up to a newline, byte 0x01 a newline; an empty or malformed one, or one that a fixed field
// of an answer ends with, gives way to the fixed one), then the caller's writes (bytes 0x00-0x7F
// stand for themselves, 0xFE takes the next byte as it is, 0xFF ends the write, any other byte is a
// piece (Pieces): the headers, strings, blocks and runs of white space that matter, and long
// blocks, the longest 264,000 bytes; at most 1 MiB in all, see The time an input takes), then the
// records: a timing byte and the text up to a newline.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "driver/api/MemberVisitors.h"
#include "driver/api/Orvix.h"
#include "driver/features/OperationRow.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/ProgramReader.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace FakeVisa = Morvane::Test::FakeVisa;

namespace Morvane::Orvix {
namespace {

using Visa::ViUInt32;

// ---- The handles of one driver, by class ----

// One call: the channel (bit 0 of the argument byte picks among a class's handles) and a value.
struct Argument {
  std::uint8_t byte;
  [[nodiscard]] int Value() const { return byte >> 1; }
  [[nodiscard]] MaxMinDef Limit() const { return static_cast<MaxMinDef>(Value() % 3); }
};

// The open driver's handles, by class: each first-level handle, then its children; the
// collection's channels after the collection.
class Tree {
 public:
  explicit Tree(const Orvix& driver) : driver(driver) { members::visit_root_children(*this); }

  template <class Handle>
  Handle* Pick(Argument argument) {
    const auto& all = lists[typeid(Handle)];
    return all.empty() ? nullptr : static_cast<Handle*>(all[(argument.byte & 1u) % all.size()]);
  }

  // The visit of the first-level handles.
  template <class Handle>
  void child(std::string_view, const std::shared_ptr<Handle>& (Orvix::*accessor)() const) {
    if (const auto& handle = (driver.*accessor)()) Collect(*handle);
  }

 private:
  // The visit of a handle's rows, of which only the sub-interfaces count here.
  template <class Handle>
  struct Children {
    Tree& tree;
    Handle& handle;

    template <class Child>
    void sub(std::string_view, const std::shared_ptr<Child>& (Handle::*accessor)() const) {
      if (const auto& child = (handle.*accessor)()) tree.Collect(*child);
    }
    template <class T, class... Members>
    void prop(std::string_view, Members...) {}
    template <class T, class... Members>
    void prop_ro(std::string_view, Members...) {}
    template <class T, class... Members>
    void prop_lim(std::string_view, Members...) {}
    template <class Member>
    void method(std::string_view, Member, std::string_view, members::Lock) {}
  };

  template <class Handle>
  void Collect(Handle& handle) {
    lists[typeid(Handle)].push_back(&handle);
    if constexpr (std::is_same_v<Handle, OrvixOutputChannelCollection>)
      for (int i = 0; i < handle.GetCount(); ++i) Collect(*handle[i]);
    Children<Handle> children{*this, handle};
    members::visit_rows(children, std::type_identity<Handle>{});
  }

  const Orvix& driver;
  std::map<std::type_index, std::vector<void*>> lists;
};

// ---- What a reader returned, as text that two runs compare ----

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsDuration : std::false_type {};
template <class Rep, class Period>
struct IsDuration<std::chrono::duration<Rep, Period>> : std::true_type {};
template <class T>
struct IsTimePoint : std::false_type {};
template <class Clock, class Duration>
struct IsTimePoint<std::chrono::time_point<Clock, Duration>> : std::true_type {};
template <class T>
inline constexpr bool kAlwaysFalse = false;

// Exact: a floating-point value to 17 significant digits, a text with its length. A type not listed here does
// not compile, so that a new kind of reader is compared, not skipped.
template <class T>
void Describe(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    out += std::to_string(value.size()) + ':' + value;
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_floating_point_v<T>) {
    char text[32];  // 17 significant digits tell every double apart
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    out += text;
  } else if constexpr (std::is_enum_v<T>) {
    out += std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (IsDuration<T>::value) {
    Describe(out, value.count());
  } else if constexpr (IsTimePoint<T>::value) {
    Describe(out, value.time_since_epoch().count());
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    for (const auto& element : value) Describe(out, static_cast<const typename T::value_type&>(element));
    out += ']';
  } else if constexpr (requires {
                         value.Code;
                         value.Message;
                       }) {
    Describe(out, value.Code);
    Describe(out, value.Message);
  } else {
    static_assert(kAlwaysFalse<T>, "a reader returns a type that the answer oracle cannot compare");
  }
  out += ' ';
}

template <class... T>
std::string Described(const T&... values) {
  std::string out;
  (Describe(out, values), ...);
  return out;
}

// ---- Readers ----

// A reader returns what it read, described; a missing handle reads as "-".
using Read = std::function<std::string(Tree&, Argument)>;

// What a reader does besides reading through the driver: write one of the caller's messages
// (leaving its answer unread, or reading it), clear the I/O, or clear it after a failure of its
// own (a screen dump, whose block may still be coming).
enum class Role { Plain, Write, WriteRead, ClearIO, ClearsOnFailure };

// A table entry; a plain read converts, so that the table lists most readers bare.
struct Reader {
  Reader(Read read, bool readsBlock = false, Role role = Role::Plain)
      : read(std::move(read)), readsBlock(readsBlock), role(role) {}
  Read read;
  // A definite-length block: success means the instrument sent one, so its answers hold a "#".
  bool readsBlock;
  Role role;
};

// ---- What the instrument reads ----
//
// Every byte written, in order, with the reader of program messages that the test instruments
// share (ProgramReader): IEEE 488.2 syntax, one stream on a raw socket; per session one reading
// where instruments differ, lenient or strict, and the units of the learn string.

using Morvane::Test::ProgramMessage;
using Morvane::Test::ProgramReader;
using Morvane::Test::ProgramUnit;
using Morvane::Test::ReaderOptions;
using Morvane::Test::Readings;

// Stand for the identity line and the learn string among the answers of a message.
constexpr std::string_view kIdentityUnit = "<identity>";
constexpr std::string_view kLearnUnits = "<learn>";

// The queries the instrument answers, in the caller's writes and the markers, with a fixed text
// (headers in upper case, without a leading ":"); any other query there is one it does not know.
// A query of a command of the driver's own is answered from the input's records instead.
struct FixedQuery {
  std::string_view header;
  std::string_view answer;
};
constexpr FixedQuery kFixedQueries[] = {
    {"*IDN?", kIdentityUnit},
    {"*LRN?", kLearnUnits},
    {"*STB?", "0"},
    {"*ESR?", "0"},
    {"*OPC?", "1"},
    {"SYST:ERR?", "+0,\"No error\""},
    {"SYSTEM:ERROR?", "+0,\"No error\""},
    {"SYST:ERROR?", "+0,\"No error\""},
    {"SYSTEM:ERR?", "+0,\"No error\""},
    {"TXT:A?", "A"},
};
// The common commands it knows; it takes every compound command, which brings no answer.
constexpr std::string_view kCommonCommands[] = {"*CLS", "*WAI", "*RST", "*OPC", "*TRG"};
// The settings of its learn string, in turn, one response message unit each; the input picks how
// many units the string has.
constexpr int kMostLearnUnits = 16;
constexpr std::string_view kLearnSettings[] = {":SOUR1:FUNC SIN", ":SOUR1:FREQ +1.234500000000000E+03",
                                               ":SOUR1:VOLT +2.500000000000000E-01", ":OUTP1 OFF"};

std::optional<std::string_view> FixedAnswer(std::string_view header) {
  for (const FixedQuery& query : kFixedQueries)
    if (query.header == header) return query.answer;
  return std::nullopt;
}

// Whether the instrument knows a header of the caller's or a marker's.
bool Knows(std::string_view header) {
  if (header.back() == '?') return FixedAnswer(header).has_value();
  return header.front() != '*' ||
         std::find(std::begin(kCommonCommands), std::end(kCommonCommands), header) != std::end(kCommonCommands);
}

// A learn string of `units` settings, joined by ";".
std::string LearnString(int units) {
  std::string learn;
  for (int i = 0; i < units; ++i) {
    if (i > 0) learn += ';';
    learn += kLearnSettings[static_cast<std::size_t>(i) % std::size(kLearnSettings)];
  }
  return learn;
}

// ---- The caller's own writes ----

// A write the caller makes (through System WriteString, or WriteBytes; the driver appends a
// newline to either): one message, or several separated by newlines.
using CallerWrite = std::string;

// The session at hand: how the instrument reads and frames, and the caller's writes.
struct SessionShape {
  bool socket = false;
  bool lineByLine = false;
  ReaderOptions reading;
  std::vector<CallerWrite> writes;
};
SessionShape& CurrentSession() {
  static SessionShape shape;
  return shape;
}

const CallerWrite& CallerWriteFor(Argument argument) {
  const auto& writes = CurrentSession().writes;
  return writes[static_cast<std::size_t>(argument.Value()) % writes.size()];
}

// Told when the caller's message has gone out (the write returned); nothing is told in the replay.
std::function<void()>& OnCallerWrote() {
  static std::function<void()> hook;
  return hook;
}

// Bit 0 of the argument, which picks no handle of System (there is one), writes bytes.
void WriteCallerMessage(OrvixSystem& system, Argument argument) {
  const CallerWrite& write = CallerWriteFor(argument);
  if ((argument.byte & 1u) != 0) {
    system.WriteBytes(std::vector<unsigned char>(write.begin(), write.end()));
  } else {
    system.WriteString(write);
  }
  if (OnCallerWrote()) OnCallerWrote()();
}

// The responses the answers to a write read as, the write read from the start of a message: one
// per message that brings answers, or one per answered unit on a raw socket to an instrument that
// answers line by line; a write that brings none still reads one.
std::size_t ResponsesOf(const CallerWrite& write) {
  const SessionShape& shape = CurrentSession();
  ProgramReader reader(shape.reading);
  std::size_t responses = 0;
  for (const ProgramMessage& message : reader.Read(write + '\n', 1, false)) {
    if (!shape.socket || !shape.lineByLine) {
      responses += message.Answers() ? 1 : 0;
    } else {
      responses += static_cast<std::size_t>(
          std::count_if(message.units.begin(), message.units.end(), [](const ProgramUnit& unit) { return unit.Answered(); }));
    }
  }
  return std::max<std::size_t>(responses, 1);
}

// A reader with arguments of its own: call(handle, argument) on a handle of the class.
template <class Handle, class Call>
Read On(Call call) {
  return [call](Tree& tree, Argument argument) -> std::string {
    Handle* handle = tree.Pick<Handle>(argument);
    return handle != nullptr ? call(*handle, argument) : std::string("-");
  };
}

// What a call returns, described; an accessor of an event (a reference) returns nothing read.
template <class Call>
std::string Returned(Call&& call) {
  using R = decltype(call());
  if constexpr (std::is_reference_v<R>) {
    call();
    return {};
  } else {
    return Described(call());
  }
}

// What a member of the table reads: nothing (setters, actions, members with other arguments),
// a value without argument, or a value for Maximum, Minimum or Default.
template <class Member>
struct Shape {
  static constexpr bool kPlain = false;
  static constexpr bool kLimit = false;
};
template <class R, class Handle, class... A>
struct Shape<R (Handle::*)(A...)> {
  static constexpr bool kPlain = !std::is_void_v<R> && sizeof...(A) == 0;
  static constexpr bool kLimit = !std::is_void_v<R> && std::is_same_v<std::tuple<A...>, std::tuple<MaxMinDef>>;
};
template <class R, class Handle, class... A>
struct Shape<R (Handle::*)(A...) const> : Shape<R (Handle::*)(A...)> {};

// The readers among the members of class Handle, in table order (the visit of its rows).
template <class Handle>
struct MemberReaders {
  std::vector<Reader>& readers;

  template <class Member>
  void Add(Member member) {
    if constexpr (Shape<Member>::kPlain) {
      readers.emplace_back(On<Handle>([member](Handle& handle, Argument) {
        return Returned([&]() -> decltype(auto) { return (handle.*member)(); });
      }));
    } else if constexpr (Shape<Member>::kLimit) {
      readers.emplace_back(On<Handle>([member](Handle& handle, Argument a) {
        return Returned([&]() -> decltype(auto) { return (handle.*member)(a.Limit()); });
      }));
    }
  }

  template <class T, class Getter, class Setter>
  void prop(std::string_view, Getter getter, Setter) { Add(getter); }
  template <class T, class Getter>
  void prop_ro(std::string_view, Getter getter) { Add(getter); }
  template <class T, class Getter, class LimitGetter, class Setter, class LimitSetter>
  void prop_lim(std::string_view, Getter getter, LimitGetter limitGetter, Setter, LimitSetter) {
    Add(getter);
    Add(limitGetter);
  }
  template <class Member>
  void method(std::string_view, Member member, std::string_view, members::Lock) { Add(member); }
  template <class Accessor>
  void sub(std::string_view, Accessor) {}
};

// The readers of every class, in table order.
struct TableReaders {
  std::vector<Reader>& readers;

  template <class Handle>
  void handle_class() {
    MemberReaders<Handle> visitor{readers};
    members::visit_rows(visitor, std::type_identity<Handle>{});
  }
};

// An array the caller owns, in one of the forms callers pass: a vector, a fixed block of a few
// elements, or a block the caller's callback reallocates. What `use` left in it, described.
template <class T, class Use>
std::string WithArray(Argument argument, Use use) {
  auto contents = [](Quenly::AnyVector<T>& array) {
    const auto* span = array.GetSpan();
    return Described(std::vector<T>(span->data, span->data + span->count));
  };
  switch (argument.Value() % 3) {
    case 0: {
      std::vector<T> vector;
      Quenly::AnyVector<T> array(vector);
      use(array);
      return contents(array);
    }
    case 1: {
      T block[8] = {};
      Quenly::AnyVector<T> array(block, argument.Value() % 9, nullptr);
      use(array);
      return contents(array);
    }
    default: {
      struct Block {
        void* data = nullptr;
        ~Block() { std::free(data); }
      } block;
      Quenly::AnyVector<T> array(nullptr, 0, [&block](void* old, int count) {
        block.data = std::realloc(old, static_cast<std::size_t>(count) * sizeof(T) + 1);
        return block.data;
      });
      use(array);
      return contents(array);
    }
  }
}

// The host file an upload writes, in a directory of this process's own, removed at exit.
class UploadTarget {
 public:
  UploadTarget() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_driver_answers.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
  }
  ~UploadTarget() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  UploadTarget(const UploadTarget&) = delete;
  UploadTarget& operator=(const UploadTarget&) = delete;

  [[nodiscard]] std::string File() const { return (directory / "upload.bin").string(); }

 private:
  std::filesystem::path directory;
};

const std::string& UploadDestination() {
  static const UploadTarget target;
  static const std::string file = target.File();
  return file;
}

// What the upload left in the host file ("-": no file), the file removed again.
std::string TakeUploadedFile() {
  std::ifstream file(UploadDestination(), std::ios::binary);
  std::string contents = file ? std::string(std::istreambuf_iterator<char>(file), {}) : "-";
  std::remove(UploadDestination().c_str());
  return Described(contents);
}

// A catalog of the instrument's memory: used and free bytes, then the files.
template <void (OrvixMemory::*member)(const std::string&, double&, double&, std::string&)>
Read CatalogReader() {
  return On<OrvixMemory>([](OrvixMemory& memory, Argument) {
    double used = 0;
    double free = 0;
    std::string files;
    (memory.*member)("INT:\\", used, free, files);
    return Described(used, free, files);
  });
}

// An attribute of a stored waveform.
template <auto member>
Read WaveformAttributeReader() {
  return On<OrvixOutputChannelOutputFunctionArbitraryWaveform>(
      [](OrvixOutputChannelOutputFunctionArbitraryWaveform& waveform, Argument) {
        return Described((waveform.*member)("ARB_1"));
      });
}

// The readers with arguments first, then every reader of the table.
std::vector<Reader> MakeReaders() {
  using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveform;
  std::vector<Reader> readers = {
      On<OrvixOutputChannelApply>([](OrvixOutputChannelApply& apply, Argument) {
        FunctionShape function{};
        double frequency = 0;
        double amplitude = 0;
        double offset = 0;
        apply.QueryOutputConfiguration(function, frequency, amplitude, offset);
        return Described(function, frequency, amplitude, offset);
      }),
      CatalogReader<&OrvixMemory::GetCatalog>(),
      CatalogReader<&OrvixMemory::GetCatalogDataFiles>(),
      CatalogReader<&OrvixMemory::GetCatalogStateFiles>(),
      {On<OrvixMemory>([](OrvixMemory& memory, Argument) {
         std::remove(UploadDestination().c_str());
         memory.UploadFile("INT:\\UP.DAT", UploadDestination());
         return TakeUploadedFile();
       }),
       true},
      {On<OrvixDisplay>([](OrvixDisplay& display, Argument a) {
         return Described(display.GetScreenDump(static_cast<HCopyDataFormat>(a.Value() & 1)));
       }),
       true, Role::ClearsOnFailure},
      {On<OrvixDisplay>([](OrvixDisplay& display, Argument a) {
         return WithArray<unsigned char>(
             a, [&](auto& data) { display.GetScreenDump(static_cast<HCopyDataFormat>(a.Value() & 1), data); });
       }),
       true, Role::ClearsOnFailure},
      On<OrvixStateStorage>(
          [](OrvixStateStorage& states, Argument a) { return Described(states.IsValidState(a.Value())); }),
      On<OrvixStateStorage>(
          [](OrvixStateStorage& states, Argument a) { return Described(states.GetStateName(a.Value())); }),
      WaveformAttributeReader<&ArbWaveform::GetAverage>(),
      WaveformAttributeReader<&ArbWaveform::GetCrestFactor>(),
      WaveformAttributeReader<&ArbWaveform::GetDataPoints>(),
      WaveformAttributeReader<&ArbWaveform::GetPeakToPeak>(),
      On<OrvixOutputChannelOutputList>([](OrvixOutputChannelOutputList& list, Argument a) {
        return WithArray<double>(a, [&](auto& frequencies) { list.GetFrequencyList(frequencies); });
      }),
      On<OrvixSystem>([](OrvixSystem& system, Argument a) {
        return WithArray<unsigned char>(a, [&](auto& buffer) { system.ReadBytes(buffer); });
      }),
      On<OrvixChannel>([](OrvixChannel& channel, Argument a) { return Described(channel.GetName(a.Value())); }),
      // Actions whose only answer is the status check, and the reset's completion answer.
      On<OrvixStatus>([](OrvixStatus& status, Argument) {
        status.Clear();
        return std::string();
      }),
      On<IviDriverUtility>([](IviDriverUtility& utility, Argument) {
        utility.Reset();
        return std::string();
      }),
  };
  TableReaders table{readers};
  members::visit_classes(table);
  // After the table, so that the readers before keep their numbers. The caller's message with
  // its answer left unread, the message and its answer's responses, and a clear of the I/O.
  readers.emplace_back(On<OrvixSystem>([](OrvixSystem& system, Argument a) {
                         WriteCallerMessage(system, a);
                         return std::string();
                       }),
                       false, Role::Write);
  readers.emplace_back(On<OrvixSystem>([](OrvixSystem& system, Argument a) {
                         WriteCallerMessage(system, a);
                         std::vector<std::string> responses;
                         for (std::size_t i = ResponsesOf(CallerWriteFor(a)); i > 0; --i)
                           responses.push_back(system.ReadString());
                         return Described(responses);
                       }),
                       false, Role::WriteRead);
  readers.emplace_back(On<OrvixSystem>([](OrvixSystem& system, Argument) {
                         system.ClearIO();
                         return std::string();
                       }),
                       false, Role::ClearIO);
  return readers;
}

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = MakeReaders();
  return readers;
}

// ---- The instrument ----

bool Logging() {
  static const bool on = std::getenv("FUZZ_DRIVER_ANSWERS_LOG") != nullptr;
  return on;
}

// Bytes shown on one line, control bytes escaped.
std::string Shown(std::string_view bytes) {
  std::string shown;
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown;
}

// The message without the newline that ends it.
std::string_view Command(std::string_view written) {
  if (!written.empty() && written.back() == '\n') written.remove_suffix(1);
  return written;
}

// The driver's step markers: k "*STB?" queries and "*IDN?" in one message (k from 0 to 15). The
// kind k, or -1 for any other message.
constexpr int kMarkerKinds = 16;
int MarkerKind(std::string_view command) {
  int kind = 0;
  for (; command.substr(0, 6) == "*STB?;"; command.remove_prefix(6)) ++kind;
  return command == "*IDN?" && kind < kMarkerKinds ? kind : -1;
}

// A marker's units: a status byte of 0 for each "*STB?", then the identity line.
std::vector<std::string_view> MarkerUnits(int kind) {
  std::vector<std::string_view> units(static_cast<std::size_t>(kind), "0");
  units.push_back(kIdentityUnit);
  return units;
}

// An answer of units: joined by ";", or one per line.
std::string UnitsAnswer(const std::vector<std::string_view>& units, const std::string& identity, bool lines) {
  std::string answer;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i > 0) answer += lines ? '\n' : ';';
    answer += units[i] == kIdentityUnit ? std::string_view(identity) : units[i];
  }
  return answer;
}

// Whether a command of the driver's own asks anything, read alone.
bool Queries(std::string_view written) {
  ProgramReader reader;
  const std::vector<ProgramMessage> messages = reader.Read(written, 0, true);
  return std::any_of(messages.begin(), messages.end(),
                     [](const ProgramMessage& message) { return message.Answers(); });
}

// ---- Responses as a raw socket frames them ----
//
// A read ends at each newline; the response goes on while that newline lies inside a
// definite-length block. Strings and blocks start only where a response data element does (the
// first byte, or after "," or ";"): there a double quote opens a string (a doubled quote stands
// for one) whose "#" is text, and "#", a digit d from 1 to 9 and d decimal digits, all read by
// then, a block whose data is taken whole. Anywhere else "#" and quotes are text, and so is a
// "#" without a whole header.

bool StartsElement(std::string_view text, std::size_t at) {
  return at == 0 || text[at - 1] == ',' || text[at - 1] == ';';
}

// Past the string whose quote is at `open`; npos when it is not closed within text.
std::size_t StringEnd(std::string_view text, std::size_t open) {
  for (std::size_t at = text.find('"', open + 1); at != std::string_view::npos; at = text.find('"', at + 2)) {
    if (at + 1 >= text.size() || text[at + 1] != '"') return at + 1;
  }
  return std::string_view::npos;
}

// Past the data of the block whose header starts at `at`, when a whole header does.
std::optional<std::size_t> BlockEnd(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9') return std::nullopt;
  const std::size_t dataStart = at + 2 + static_cast<std::size_t>(text[at + 1] - '0');
  if (dataStart > text.size()) return std::nullopt;
  std::size_t count = 0;
  for (std::size_t i = at + 2; i < dataStart; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    count = count * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  return dataStart + count;
}

// Where the response that begins at `from` ends (past its newline); npos when the bytes end first.
std::size_t ResponseEnd(std::string_view bytes, std::size_t from) {
  const std::string_view stream = bytes.substr(from);
  std::size_t read = 0;     // what the reads so far took
  std::size_t scanned = 0;  // where the look for blocks goes on: past the last whole block
  for (;;) {
    const std::size_t newline = stream.find('\n', read);
    if (newline == std::string_view::npos) return std::string_view::npos;
    read = newline + 1;
    const std::string_view text = stream.substr(0, read);
    std::optional<std::size_t> pending;
    for (std::size_t at = scanned; at < text.size() && !pending;) {
      const std::size_t special = text.find_first_of("#\"", at);
      if (special == std::string_view::npos) break;
      if (!StartsElement(text, special)) {
        at = special + 1;
      } else if (text[special] == '"') {
        at = StringEnd(text, special);  // unclosed: the newline ends the response
      } else if (const auto end = BlockEnd(text, special); !end) {
        at = special + 1;
      } else if (*end >= text.size()) {
        pending = end;
      } else {
        at = *end;
      }
    }
    if (!pending) return from + read;
    if (*pending > stream.size()) return std::string_view::npos;
    read = scanned = *pending;
  }
}

// Whether text and its newline are one whole response.
bool IsOneResponse(std::string_view text) {
  const std::string bytes = std::string(text) + '\n';
  return ResponseEnd(bytes, 0) == bytes.size();
}

// One record of the input: when the answer to a query comes, and what it says.
struct Record {
  std::uint8_t timing = 0;
  std::string text;
};

// A write of a call's own (the step search's markers aside) and the answers its queries were
// scripted, one per message that queries.
struct Exchange {
  std::string command;
  std::vector<std::string> answers;
};

// The spans of time the input can name, fixed or in a time-out T.
enum class Span { None, Ms1, Ms5, Ms20, HalfT, JustPastT, OneAndHalfT, ThreeT, Stall };

std::uint64_t Milliseconds(Span span, ViUInt32 timeoutMs) {
  switch (span) {
    case Span::None: return 0;
    case Span::Ms1: return 1;
    case Span::Ms5: return 5;
    case Span::Ms20: return 20;
    case Span::HalfT: return timeoutMs / 2;
    case Span::JustPastT: return static_cast<std::uint64_t>(timeoutMs) + 5;
    case Span::OneAndHalfT: return 3ull * timeoutMs / 2;
    case Span::ThreeT: return 3ull * timeoutMs;
    case Span::Stall: return 256ull * timeoutMs;
  }
  return 0;
}

// When an answer comes after its query (bits 0-2 of the timing byte; 7, never, is not asked
// here), the gap before its second piece or copy (bits 6-7), and the pause before a call (the
// pause byte, bits 0-2). The arrival is in the session's time-out at the write, but for
// kLateAfterSearch, which is in the session's own time-out (the one a call begins with): a search
// writes its marker with what is left of its time, or after System ClearIO with the short wait for
// what has arrived, so that only this one comes between one and two of the caller's time-outs late.
constexpr unsigned kLateAfterSearch = 2;
constexpr Span kArrival[8] = {Span::None,  Span::None,      Span::OneAndHalfT, Span::Stall,
                              Span::HalfT, Span::JustPastT, Span::ThreeT,      Span::None};
constexpr Span kGap[4] = {Span::None, Span::Ms5, Span::JustPastT, Span::ThreeT};
constexpr Span kPause[8] = {Span::None, Span::None,  Span::Ms1,       Span::Ms5,
                            Span::Ms20, Span::HalfT, Span::JustPastT, Span::ThreeT};

// How many more times a call is made while it reads nothing from the instrument (the pause byte,
// bits 3-7): enough for a stall to outlast every marker kind and the bound on markers in flight.
constexpr int MoreTimes(std::uint8_t pause) { return 20 * (pause >> 3); }

struct Session {
  std::string model;
  std::string options;
  bool socket = false;
  bool statusCheck = false;  // after each operation; the driver clears the I/O when it fails
  bool lineByLine = false;
  bool tracing = false;
  bool reset = false;
  std::string identity;
  char filler = ' ';  // a byte the identity line does not hold
  ReaderOptions reading;  // how the instrument reads
};

// The answers the records script (see the top of this file), and the model of the session's step
// that says which calls the oracle checks.
class Instrument {
 public:
  Instrument(const Session& session, std::vector<Record> records)
      : session(session), records(std::move(records)), reader(session.reading) {}

  std::vector<FakeVisa::TimedMessage> Respond(const std::string& written, ViUInt32 timeoutMs) {
    const std::string_view command = Command(written);
    if (Logging()) std::fprintf(stderr, "%8llu ms  wrote %s\n", Now(), Shown(written).c_str());
    NoteDeviceClears();
    // A second write of the call: the first, alike to the caller's message, was a marker.
    if (pending) Apply(*std::exchange(pending, std::nullopt), true);
    Write write;
    write.command = command;
    write.markerKind = MarkerKind(command);
    write.caller = call.callerWrite != nullptr && written == *call.callerWrite + '\n' ? call.callerWrite : nullptr;
    write.finished = FakeVisa::FinishedMessages();
    write.readInPart = FakeVisa::MessageReadInPart();
    write.bytesRead = FakeVisa::BytesRead();
    write.drained = !call.wrote && FakeVisa::CallCount("viRead") != call.readsAtStart;
    write.afterClear = std::exchange(cleared, false);
    write.quiet = Quiet();
    call.wrote = true;
    // The instrument reads the write on from where the last one left it, and answers each
    // message it ends.
    write.origin = sources.size();
    sources.push_back(Source::Driver);  // until Apply knows
    write.carried = !reader.AtMessageStart();
    const bool driver = write.caller == nullptr && write.markerKind < 0;
    for (const ProgramMessage& message : reader.Read(written, write.origin, driver)) {
      if (Logging()) LogMessage(message);
      if (message.Answers()) write.answers.push_back(Give(message, write.origin, timeoutMs));
    }
    std::vector<FakeVisa::TimedMessage> messages;
    for (const Answer& answer : write.answers)
      messages.insert(messages.end(), answer.messages.begin(), answer.messages.end());
    for (const FakeVisa::TimedMessage& message : messages) {
      for (const FakeVisa::TimedPart& part : message)
        lastArrival = std::max(lastArrival, FakeVisa::Now() + part.delayMs);
    }
    if (write.markerKind >= 0 && write.caller != nullptr) {
      pending = std::move(write);  // the caller's message, or a search's marker: the call's end tells
    } else {
      Apply(write, write.markerKind >= 0);
    }
    return messages;
  }

  // A call begins, with the session's own time-out: its own writes are recorded afresh.
  void BeginCall(Role role, const CallerWrite* callerWrite, ViUInt32 timeoutMs) {
    NoteDeviceClears();
    call = {role,
            callerWrite,
            FakeVisa::CallCount("viRead"),
            false,
            outOfStep && FakeVisa::MessageReadInPart(),
            role == Role::ClearsOnFailure || session.statusCheck,
            Watched(role),
            FakeVisa::CallCount("viRead") + FakeVisa::CallCount("viWrite"),
            false};
    ownTimeoutMs = timeoutMs;
    callWrites.clear();
    callUnchecked = false;
    if (role == Role::ClearIO) {
      cleared = true;
      searchesInVain = mayGoUnheard = 0;
    }
  }

  // The caller's message went out (an empty one writes nothing): it was the call's last write so
  // far.
  void CallerWrote() {
    call.callerWrote = true;
    if (pending) Apply(*std::exchange(pending, std::nullopt), false);
  }

  // The call ended. A write alike to the caller's message that CallerWrote did not claim was a
  // search's marker (the search failed). A failed call may leave the session out of step; a
  // failed search that went on with a response read in part may have dropped it, and so may the
  // driver's own clear of the I/O after a failure.
  void EndCall(bool succeeded) {
    if (pending) Apply(*std::exchange(pending, std::nullopt), true);
    if (succeeded || !session.socket) return;
    NoteSearchInVain();
    outOfStep = true;
    if (!call.keptAtStart && !(call.mayClear && FakeVisa::MessageReadInPart())) return;
    if (Logging()) std::fprintf(stderr, "            a response read in part may have been dropped\n");
    Misframe();
  }

  // Whether the call that just succeeded is checked: it sent a query and reads its answer, and
  // no extra answer was in play at any of its writes.
  [[nodiscard]] bool CallChecked() const {
    return call.role != Role::Write && !callUnchecked &&
           std::any_of(callWrites.begin(), callWrites.end(), [](const Exchange& e) { return !e.answers.empty(); });
  }
  [[nodiscard]] bool CallUnsure() const { return callUnchecked; }
  [[nodiscard]] const std::vector<Exchange>& CallWrites() const { return callWrites; }
  // Whether any answer given so far holds a "#".
  [[nodiscard]] bool SentHash() const { return sentHash; }

 private:
  // What a write was, once known: a command of the driver's own, a step marker, or the caller's
  // message.
  enum class Source { Driver, Marker, Caller };

  // The response to one message as scheduled, and what the oracle needs of it.
  struct Answer {
    std::vector<FakeVisa::TimedMessage> messages;  // none: never answered
    std::string text;                              // what the message is answered with
    bool twice = false;
    bool malformed = false;  // not whole responses, or cut short
    bool own = false;        // the message began in the write it is answered at
    int identityLines = 0;   // responses in it that bring the identity line
    std::vector<std::uint64_t> origins;  // the writes of its answered units
  };

  // One write and what the instrument knew when it came.
  struct Write {
    std::string command;
    int markerKind = -1;
    const CallerWrite* caller = nullptr;    // it is the caller's message of the call, if not a marker
    std::uint64_t origin = 0;               // its place among the writes
    bool carried = false;                   // it began inside a message begun before
    std::uint64_t finished = 0;             // messages read in full or dropped by then
    bool readInPart = false;                // reading had stopped inside a message
    std::uint64_t bytesRead = 0;            // bytes taken from the instrument's output by then
    bool drained = false;                   // the call read before it, its first write
    bool afterClear = false;                // System ClearIO came after the write before it
    bool quiet = false;                     // every answer came at once by then (Quiet)
    std::vector<Answer> answers;            // one per message it ends that brings answers
  };

  // The newest marker since the last command: whether the search that finds the step can end
  // only at its answer, and whether every answer given before it had been read when it went out.
  struct Marker {
    bool clean = false;
    bool allRead = false;
  };

  static unsigned long long Now() { return static_cast<unsigned long long>(FakeVisa::Now()); }

  // "%" becomes the query's number, byte 0x01 a newline.
  std::string Expand(const std::string& text) const {
    std::string expanded;
    for (const char c : text) {
      if (c == '%') {
        expanded += std::to_string(queries);
      } else {
        expanded += c == '\x01' ? '\n' : c;
      }
    }
    return expanded;
  }

  // No answer but an identity answer may hold the identity line as a unit of a response (at its
  // end, or before a ";"): the filler byte goes after each identity line that ";", a newline or
  // the end of the answer follows. The filler is no byte of the identity, so it makes none.
  std::string Sanitised(std::string text) const {
    const std::string& identity = session.identity;
    for (std::size_t at = text.find(identity); at != std::string::npos; at = text.find(identity, at + 1)) {
      const std::size_t end = at + identity.size();
      if (end == text.size() || text[end] == '\n' || text[end] == ';') text.insert(end, 1, session.filler);
    }
    return text;
  }

  // The response to a message that brings answers, as the next record times it: the answers of
  // its answered units in order, joined by ";" or one per line. The queries of the driver's own
  // commands are answered together by the record's text, every other query by its fixed answer.
  // Byte 0x02 in the record cuts the response short: of a record's text what comes before it,
  // of fixed answers as many bytes as precede it; then no newline, and the next answer follows
  // on. Once the records are used up, fixed answers come at once and a record's never.
  Answer Give(const ProgramMessage& message, std::uint64_t origin, ViUInt32 timeoutMs) {
    const bool scripted = next < records.size();
    const Record record = scripted ? records[next] : Record{};
    if (scripted) ++next;
    Answer answer;
    answer.own = message.origin == origin;
    std::vector<std::string> elements;
    bool fromRecord = false;
    bool cut = false;
    int identities = 0;
    for (const ProgramUnit& unit : message.units) {
      if (!unit.Answered()) continue;
      answer.origins.push_back(unit.origin);
      if (!unit.trusted) {
        const std::string_view fixed = *FixedAnswer(unit.header);
        if (fixed == kIdentityUnit) {
          ++identities;
          elements.push_back(session.identity);
        } else if (fixed == kLearnUnits) {
          elements.push_back(LearnString(unit.answerUnits));
        } else {
          elements.emplace_back(fixed);
        }
      } else if (!fromRecord) {
        fromRecord = true;
        std::string text = Expand(record.text);
        const std::size_t stop = text.find('\x02');
        cut = stop != std::string::npos;
        if (cut) text.resize(stop);
        elements.push_back(Sanitised(std::move(text)));
        if (cut) break;
      }
    }
    ++queries;
    const char separator = session.lineByLine ? '\n' : ';';
    std::string text;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (i > 0) text += separator;
      text += elements[i];
    }
    if (!fromRecord) {
      const std::size_t stop = record.text.find('\x02');
      cut = stop != std::string::npos;
      if (cut) text.resize(std::min(stop, text.size()));
    }
    answer.text = text;
    if (scripted ? (record.timing & 7u) == 7 : fromRecord) {
      if (Logging()) std::fprintf(stderr, "            never answered\n");
      return answer;
    }
    const bool own = (record.timing & 7u) == kLateAfterSearch && ownTimeoutMs != 0;  // not at the open
    const std::uint64_t at = Milliseconds(kArrival[record.timing & 7u], own ? ownTimeoutMs : timeoutMs);
    const std::uint64_t gap = Milliseconds(kGap[record.timing >> 6], timeoutMs);
    const std::string bytes = cut ? text : text + '\n';
    const std::size_t piece = bytes.size() * ((record.timing >> 4) & 3u) / 4;
    answer.messages.resize(1);
    if (piece > 0) {
      answer.messages[0] = {{at, bytes.substr(0, piece)}, {at + gap, bytes.substr(piece)}};
    } else {
      answer.messages[0] = {{at, bytes}};
    }
    answer.twice = (record.timing & 8u) != 0;
    if (answer.twice) answer.messages.push_back({{at + gap, bytes}});
    // Line by line, each answer must be one whole response; joined, all of them.
    bool whole = true;
    if (session.lineByLine) {
      for (const std::string& element : elements) whole = whole && IsOneResponse(element);
    } else {
      whole = IsOneResponse(text);
    }
    answer.malformed = cut || !whole;
    answer.identityLines = session.lineByLine ? identities : std::min(identities, 1);
    if (Logging()) {
      std::fprintf(stderr, "            answer %s after %llu ms%s%s%s%s\n", Shown(bytes).c_str(),
                   static_cast<unsigned long long>(at), piece > 0 ? ", in two pieces" : "",
                   answer.twice ? ", twice" : "", cut ? ", cut short" : answer.malformed ? ", malformed" : "",
                   answer.own ? "" : ", to a message begun in an earlier write");
    }
    return answer;
  }

  // What giving an answer changes.
  void Given(const Answer& answer) {
    messagesGiven += answer.messages.size();
    if (answer.messages.empty()) return;
    sentHash = sentHash || answer.text.find('#') != std::string::npos;
    if (answer.identityLines > 0) {
      identityEnd = messagesGiven;
      // Every identity line given once is owed (see the top of this file); a second copy is not.
      if (answer.twice) spareMayCome = true;
    }
    if (answer.twice || answer.malformed) unsure = true;
    if (answer.malformed) misframed = true;
  }

  // Answers no call reads as its own are extra answers for whatever reads next: those of the
  // caller's messages, unless they answer the write of a call that reads them, read from the
  // start of a message as the call counts them; and those of a message begun in an earlier write.
  void NoteExtraAnswers(const Write& write, bool marker) {
    const bool read = call.role == Role::WriteRead && write.caller != nullptr && !marker && !write.carried;
    for (const Answer& answer : write.answers) {
      if (answer.messages.empty()) continue;
      const bool callers = std::any_of(answer.origins.begin(), answer.origins.end(),
                                       [&](std::uint64_t origin) { return sources[origin] == Source::Caller; });
      if (!answer.own || (callers && !read)) unsure = true;
    }
  }

  // What the instrument made of a message.
  static void LogMessage(const ProgramMessage& message) {
    std::string units;
    for (const ProgramUnit& unit : message.units) {
      units += units.empty() ? "" : " | ";
      units += (unit.header.empty() ? std::string("(no header)") : Shown(unit.header)) + " from write " +
               std::to_string(unit.origin) + (unit.error ? ", an error" : unit.Answered() ? ", answered" : "");
    }
    std::fprintf(stderr, "            read a message begun in write %llu: %s\n",
                 static_cast<unsigned long long>(message.origin), units.empty() ? "(no unit)" : units.c_str());
  }

  // The framing of what is still to be read may be off: the tail of one answer joined to the
  // head of another can read as a whole response of any shape, an identity answer's included.
  // Only a marker written when everything before had been read stays clean.
  void Misframe() {
    misframed = unsure = true;
    if (newest && !newest->allRead) newest->clean = false;
  }

  // A write once it is known to be a step marker or a command.
  void Apply(const Write& write, bool marker) {
    sources[write.origin] = marker ? Source::Marker : write.caller != nullptr ? Source::Caller : Source::Driver;
    if (!marker || !write.quiet || write.carried) identityQueries += IdentityQueriesIn(write.command);
    if (!marker) searchesInVain = mayGoUnheard = 0;
    // On a raw socket the caller's first write after System ClearIO goes out without a search
    // while a string or block its writes left open may swallow a marker; else a search's marker
    // is the first.
    const bool unsearched =
        session.socket && write.caller != nullptr && !marker && write.drained && write.afterClear;
    if (write.drained && (marker || unsearched)) {
      // System ClearIO: the driver gave up what it owed and the response kept from a failed
      // read, and dropped what had arrived before this write, perhaps stopping inside an answer.
      // Identity answers still to come are owed by nobody.
      if (Logging()) std::fprintf(stderr, "            the I/O was cleared: what had arrived is dropped\n");
      if (write.readInPart) Misframe();
      if (write.finished < identityEnd) spareMayCome = true;
      markersUnread = 0;
    }
    if (marker) {
      const bool allRead = write.finished >= messagesGiven;
      if (write.finished >= identityEnd) spareMayCome = false;  // every identity answer given has been read
      // The marker must end one message, answered once and whole: its own, or one of the
      // caller's that it was read into.
      const bool single = write.answers.size() == 1 && write.answers.front().messages.size() == 1 &&
                          !write.answers.front().malformed;
      const bool clean = session.socket && single && (allRead || (!misframed && !spareMayCome));
      newest = Marker{clean, allRead};
      CountMarker(write);
      // Read whole, its answer is heard: one part, read from a message's start, framing sure.
      if (write.carried || !single || write.answers.front().messages.front().size() != 1 || misframed)
        ++mayGoUnheard;
      if (Logging())
        std::fprintf(stderr, "            a marker of kind %d%s, %d written since bytes were last read\n",
                     write.markerKind, clean ? ", clean" : "", markersUnread);
      for (const Answer& answer : write.answers) Given(answer);
      NoteExtraAnswers(write, marker);
      return;
    }
    if (unsearched) {
      // The session stays out of step, and its next command searches. Answers still to come
      // from before the clear are extra answers for whatever reads this write's.
      newest.reset();
      if (write.finished < messagesGiven) unsure = true;
    } else {
      outOfStep = false;
    }
    if (newest) {
      // The search before this command has settled everything owed: identity answers still to
      // come are owed by nobody.
      if (newest->clean) {
        unsure = misframed = spareMayCome = false;
      } else if (session.socket) {
        unsure = true;  // it may have ended early, before answers still to come
        if (write.finished < identityEnd) spareMayCome = true;
      }
      newest.reset();
    }
    std::vector<std::string> texts;
    for (const Answer& answer : write.answers) {
      Given(answer);
      texts.push_back(answer.text);
    }
    NoteExtraAnswers(write, marker);
    callWrites.push_back({write.command, std::move(texts)});
    if (unsure) callUnchecked = true;
  }

  // The driver sends a marker only while fewer than kMarkerKinds are unheard, and only a response
  // it reads can be heard: no more may go out while it reads nothing (System ClearIO gives up what
  // is owed, and starts the count again).
  void CountMarker(const Write& write) {
    if (write.bytesRead != bytesReadAtMarker) markersUnread = 0;
    bytesReadAtMarker = write.bytesRead;
    if (++markersUnread <= kMarkerKinds) return;
    std::fprintf(stderr, "step markers: %d written while the driver read nothing, at most %d may be unanswered\n",
                 markersUnread, kMarkerKinds);
    std::abort();
  }

  // ---- Whether the session answers again by itself ----
  //
  // Every answer given has come, and every answer to come comes at once: the records are used up.
  [[nodiscard]] bool Quiet() const { return next >= records.size() && FakeVisa::Now() >= lastArrival; }

  // Whether a call of the caller's that fails before its message goes out counts as a search in
  // vain: on a raw socket to an instrument that joins its answers, once it is quiet and stands at a
  // message's start (so that it answers every marker at once, whole), while fewer markers than
  // there are kinds may have gone unheard since the driver last found its step (with as many, it
  // may rightly wait, as for an instrument that stays busy). An identity line that holds ";" is
  // told only alone, which leaves a joined identity answer of the caller's uncounted until System
  // ClearIO: not watched.
  [[nodiscard]] bool Watched(Role role) const {
    return session.socket && !session.lineByLine && session.identity.find(';') == std::string::npos &&
           (role == Role::Write || role == Role::WriteRead) && Quiet() && reader.AtMessageStart() &&
           mayGoUnheard < kMarkerKinds;
  }

  // A watched call failed after it wrote or read, its write of the caller's message not returned:
  // its search did not end. Each entry owed that is never answered may cost one such search, and
  // so may what is left of the answers in the stream when the watch began (a response kept from a
  // failed read and its drop, and the first identity answer after the drop, which counts for the
  // oldest entry only); more, and the session does not find its step again by itself.
  void NoteSearchInVain() {
    const bool didIO = FakeVisa::CallCount("viRead") + FakeVisa::CallCount("viWrite") != call.ioAtStart;
    if (!call.watched || call.callerWrote || !didIO) return;
    ++searchesInVain;
    if (Logging())
      std::fprintf(stderr, "            a search in vain: %d since the session last found its step\n", searchesInVain);
    const std::uint64_t bound = identityQueries + kSpareSearches;
    if (static_cast<std::uint64_t>(searchesInVain) <= bound) return;
    std::fprintf(stderr,
                 "liveness: %d of the caller's writes in a row did not go out (a search for the step that did not end) "
                 "while every answer came at once; at most %llu may (%llu identity queries written, that may be "
                 "owed and never answered, and %d more)\n",
                 searchesInVain, static_cast<unsigned long long>(bound),
                 static_cast<unsigned long long>(identityQueries), kSpareSearches);
    std::abort();
  }

  // The identity queries a write may hold: "*IDN?" in any letter case.
  static std::uint64_t IdentityQueriesIn(std::string_view command) {
    std::uint64_t count = 0;
    for (std::size_t at = command.find('*'); at != std::string_view::npos; at = command.find('*', at + 1)) {
      constexpr std::string_view kQuery = "IDN?";
      const std::string_view rest = command.substr(at + 1, kQuery.size());
      count += rest.size() == kQuery.size() && std::equal(rest.begin(), rest.end(), kQuery.begin(), [](char a, char b) {
                 return std::toupper(static_cast<unsigned char>(a)) == b;
               });
    }
    return count;
  }

  // A device clear empties an IEEE 488.2 instrument of everything stale. On a raw socket it drops
  // only what has arrived, perhaps part of a response.
  void NoteDeviceClears() {
    const int clears = FakeVisa::CallCount("viClear");
    if (clears == seenClears) return;
    seenClears = clears;
    if (Logging()) std::fprintf(stderr, "%8llu ms  device clear\n", Now());
    if (session.socket) {
      Misframe();
    } else {
      unsure = false;
    }
  }

  const Session& session;
  const std::vector<Record> records;
  std::size_t next = 0;  // the next record
  unsigned queries = 0;  // queries received, "*IDN?" included
  int seenClears = 0;
  bool sentHash = false;
  ProgramReader reader;          // what the instrument makes of the bytes it is sent
  std::vector<Source> sources;   // what each write was, by its place

  // The model of the session's step.
  std::uint64_t messagesGiven = 0;
  std::uint64_t identityEnd = 0;  // messages given up to the last one that brings an identity line
  bool unsure = false;            // an extra answer may be in play
  bool misframed = false;         // see Misframe
  bool spareMayCome = false;      // an identity line that no owed entry stands for may still come
  std::optional<Marker> newest;   // the newest marker since the last command
  bool outOfStep = false;         // a call failed since the last command: the next may search
  bool cleared = false;           // System ClearIO since the last write
  std::uint64_t bytesReadAtMarker = 0;
  int markersUnread = 0;  // markers written since the driver last read a byte

  // Whether the session answers again by itself.
  static constexpr int kSpareSearches = 4;
  std::uint64_t lastArrival = 0;     // when the last part of an answer given comes
  ViUInt32 ownTimeoutMs = 0;         // the session's own time-out, as the call began (0: the open)
  std::uint64_t identityQueries = 0;  // in every write but the markers written quiet at a message's start
  int searchesInVain = 0;            // watched calls in a row whose search did not end
  // Markers since the driver last found its step (any write but a marker) or System ClearIO whose
  // answer it may not have heard: one never answered, read into another message, not whole, in
  // pieces or twice, or given while the framing of what is still to be read was not sure.
  int mayGoUnheard = 0;

  // The call under way.
  struct {
    Role role = Role::Plain;
    const CallerWrite* callerWrite = nullptr;
    int readsAtStart = 0;      // viRead calls made before it
    bool wrote = false;
    bool keptAtStart = false;  // it may search first, going on with a response read in part
    bool mayClear = false;     // the driver may clear the I/O itself when it fails
    bool watched = false;      // its search must end, unless the bound allows (Watched)
    int ioAtStart = 0;         // viRead and viWrite calls made before it
    bool callerWrote = false;  // the caller's WriteString or WriteBytes returned
  } call;
  std::optional<Write> pending;  // a write alike to the caller's message and a marker
  std::vector<Exchange> callWrites;
  bool callUnchecked = false;
};

// ---- The oracle's replay ----

// A call that succeeded: which reader, with what, what it wrote and was answered, what it returned.
struct Check {
  std::size_t index;  // among the input's calls
  std::size_t reader;
  Argument argument;
  std::vector<Exchange> writes;
  std::string returned;
};

// An instrument in step: the replayed call's own writes get their scripted answers at once, in
// order (a caller's message alike to a marker included); markers the identity answer; queries of
// the open "0".
class InStepInstrument {
 public:
  explicit InStepInstrument(std::string identity) : identity(std::move(identity)) {}

  std::vector<FakeVisa::TimedMessage> Respond(const std::string& written, ViUInt32) {
    const std::string_view command = Command(written);
    const std::size_t at = seen.size();
    if (expected != nullptr && at < expected->size() && (*expected)[at].command == command) {
      seen.emplace_back(command);
      std::vector<FakeVisa::TimedMessage> messages;
      for (const std::string& answer : (*expected)[at].answers) messages.push_back({{0, answer + '\n'}});
      return messages;
    }
    if (const int kind = MarkerKind(command); kind >= 0)
      return {{{0, UnitsAnswer(MarkerUnits(kind), identity, false) + '\n'}}};
    if (expected == nullptr) {
      if (Queries(written)) return {{{0, "0\n"}}};
      return {};
    }
    seen.emplace_back(command);
    return {};
  }

  void Expect(const std::vector<Exchange>& writes) {
    expected = &writes;
    seen.clear();
  }
  [[nodiscard]] const std::vector<std::string>& Seen() const { return seen; }

 private:
  const std::string identity;
  const std::vector<Exchange>* expected = nullptr;
  std::vector<std::string> seen;
};

// Opens the driver over the timed instrument that `instrument` plays (it answers until the next
// reset of the test VISA library); tracing as the input asks.
template <class Player, class Run>
void WithDriver(const Session& session, Player& instrument, Run run) {
  FakeVisa::Reset();
  if (session.socket) FakeVisa::SetScriptedResource("SOCKET", Morvane::Visa::VI_INTF_TCPIP);
  FakeVisa::UseTimedInstrument(
      [&instrument](const std::string& written, ViUInt32 timeoutMs) { return instrument.Respond(written, timeoutMs); });
  Orvix driver("GPIB0::1::INSTR", true, session.reset, session.options);
  // Tracing from the open on would write a failed open's trace to the working directory.
  const auto& tracing = driver.System()->Tracing();
  tracing->SetFileName("/dev/null");
  if (session.tracing) {
    tracing->SetLevel(TracingLevel::Debug);
    tracing->SetEnabled(true);
  }
  Tree tree(driver);
  run(tree);
  driver.Close();  // writes the trace kept in memory, and so drops it
}

[[noreturn]] void ReportMismatch(const Check& check, const std::string& replayed,
                                 const std::vector<std::string>& seen) {
  std::fprintf(stderr, "answer oracle: call %zu (reader %zu, argument %u) returned\n  %s\nbut in step\n  %s\n",
               check.index, check.reader, static_cast<unsigned>(check.argument.byte), Shown(check.returned).c_str(),
               Shown(replayed).c_str());
  std::fprintf(stderr, "its own writes and their scripted answers:\n");
  for (const Exchange& e : check.writes) {
    std::string answers;
    for (const std::string& answer : e.answers) answers += (answers.empty() ? "" : " | ") + Shown(answer);
    std::fprintf(stderr, "  %s -> %s\n", Shown(e.command).c_str(), e.answers.empty() ? "(none)" : answers.c_str());
  }
  std::fprintf(stderr, "in step it wrote:\n");
  for (const std::string& command : seen) std::fprintf(stderr, "  %s\n", Shown(command).c_str());
  std::abort();
}

// Replays each checked call on an instrument in step; any difference is a finding.
void Replay(const Session& session, const std::vector<Check>& checks) {
  InStepInstrument instrument(session.identity);
  bool opened = false;
  try {
    WithDriver(session, instrument, [&](Tree& tree) {
      opened = true;
      for (const Check& check : checks) {
        instrument.Expect(check.writes);
        std::string replayed;
        try {
          replayed = Readers()[check.reader].read(tree, check.argument);
        } catch (const std::exception& e) {
          ReportMismatch(check, std::string("(failed: ") + e.what() + ")", instrument.Seen());
        }
        std::vector<std::string> commands;
        for (const Exchange& e : check.writes) commands.push_back(e.command);
        if (replayed != check.returned || instrument.Seen() != commands)
          ReportMismatch(check, replayed, instrument.Seen());
      }
    });
  } catch (const std::exception& e) {
    if (opened) return;  // the close, after every check passed
    std::fprintf(stderr, "answer oracle: the driver in step did not open: %s\n", e.what());
    std::abort();  // a fault of this target: the same identity opened the driver before
  }
}

// A byte to put after an identity line that no other answer may end with: one the identity does
// not hold, so that no new identity line can take it in.
std::optional<char> Filler(std::string_view identity) {
  for (const char c : std::string_view(" ~_|")) {
    if (identity.find(c) == std::string_view::npos) return c;
  }
  for (int c = 0x21; c < 0x100; ++c) {
    if (identity.find(static_cast<char>(c)) == std::string_view::npos) return static_cast<char>(c);
  }
  return std::nullopt;
}

// An identity line from the input: one whole response, and no line of an answer's other units.
bool IsUsableIdentity(std::string_view identity) {
  if (identity.empty() || !IsOneResponse(identity)) return false;
  const auto endsWith = [&](std::string_view answer) {
    return answer.size() >= identity.size() && answer.substr(answer.size() - identity.size()) == identity;
  };
  for (const FixedQuery& query : kFixedQueries) {
    if (query.answer == kLearnUnits) {
      for (int units = 1; units <= kMostLearnUnits; ++units)
        if (endsWith(LearnString(units))) return false;
    } else if (query.answer != kIdentityUnit && endsWith(query.answer)) {
      return false;
    }
  }
  return true;
}

// The next line of the input, without its newline.
std::string TakeLine(Morvane::Fuzz::Input& input) {
  const char* begin = reinterpret_cast<const char*>(input.p);
  const auto* newline = static_cast<const std::uint8_t*>(std::memchr(input.p, '\n', input.n));
  const std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - input.p) : input.n;
  std::string line(begin, length);
  const std::size_t taken = std::min(length + 1, input.n);
  input.p += taken;
  input.n -= taken;
  return line;
}

// Pieces of the caller's writes, one input byte each: the headers that matter in any letter case,
// queries the instrument does not know, a ":" before a common header, headers run into other
// bytes; strings in both quotes with doubled quotes, ";", "?", "#", newlines and identity queries
// inside, unterminated ones, a quote in the middle of text; definite-length blocks with ";",
// newlines and identity queries in their data, blocks whose length claims more than the write
// holds (so that they take in the driver's newline and the start of later writes), indefinite
// blocks, a "#" that starts no block; data and white space runs; a string of 300 bytes, which
// puts what follows it far from the message's start; then what a strict reader rejects (a header
// begun by a digit, "*" alone, "::", a mnemonic of 13 letters, a number with two points, a suffix
// ending in "/", "#" before a byte that starts no block), the learn query, a query it knows whose
// answer may come before an identity line, strings and a block that hold ";*IDN?;" (which a
// unit in error before them leaves to be read as units), and a block one byte short of the
// driver's newline, which takes in the first byte of what is written next; then a command whose
// string holds an identity query (owed, since an instrument that rejects the unit answers it; a
// lenient one never does), one whose string holds ";", the header of a waveform download, and a
// block header that claims 100,000,000 bytes. The long pieces follow (see LongPieces).
using namespace std::string_view_literals;
constexpr std::string_view kShortPieces[] = {
    "*IDN?"sv, "*idn?"sv, "*Idn?"sv, "*iDn?"sv, "*STB?"sv, "*stb?"sv, "*ESR?"sv, "*esr?"sv, "*OPC?"sv, "*oPc?"sv,
    "*CLS"sv, "*cls"sv, "*WAI"sv, "SYST:ERR?"sv, "syst:err?"sv, "System:Error?"sv, ":SYST:ERR?"sv, "FOO:BAR?"sv,
    "*XYZ?"sv, "*IDN"sv, "IDN?"sv, ":*IDN?"sv, ":*stb?"sv, "*IDN?\"x\""sv, "*IDN?,"sv, "*IDN?'y'"sv, "*IDN?#15abcd"sv,
    "*IDN?x"sv, "*STB?,0"sv, "*IDN?;"sv, ";*IDN?"sv, " ;*IDN?"sv, ";\0*IDN?"sv, "\x01*IDN?"sv, "*IDN?\x1F"sv,
    "*IDN?\0"sv, "\n*IDN?"sv, "DISP:TEXT "sv, "DATA "sv, "DISP:TEXT"sv, ":DISP:TEXT "sv, "\"a;b?\""sv, "'a;b?'"sv,
    "\"say \"\"hi\"\";*IDN?\""sv, "'Bob''s;*IDN?'"sv, "\"a\nb\""sv, "'#15ab'"sv, "\"abc"sv, "'abc"sv, "Bob's"sv,
    "\"\""sv, "''"sv, "\"*IDN?\""sv, "\"a\n*IDN?\""sv, "'x\n;*IDN?'"sv, "#15ab;c"sv, "#14a\nb"sv, "#15*IDN?"sv,
    "#210ab;\n*IDN?;"sv, "#19ab"sv, "#13ab"sv, "#12a"sv, "#11"sv, "#0AB"sv, "#0"sv, "#0x;*IDN?"sv, "#HFF"sv,
    "#B101"sv, "#q7"sv, "#"sv, "#3"sv, "#9"sv, "#1"sv, "#10"sv, "#00"sv, "#2"sv, "1"sv, "0"sv, "1.5E+3"sv, "MAX"sv,
    "ABC"sv, " \t\x0B\x0C\r"sv, "\x00\x1F\x20"sv, "\r\n"sv,
    "'TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123"
    "TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123"
    "TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123TXT;B 0123"
    "TXT;B 01'"sv,
    "1FOO"sv, "*"sv, "::FOO"sv, "ABCDEFGHIJKLM"sv, "1.2.3"sv, "5 MHZ/"sv, "#,"sv, "#X"sv, "*LRN?"sv, "*lrn?"sv,
    "TXT:A?"sv, "'a;*IDN?;'"sv, "\"x;*IDN?;\""sv, "#17;*IDN?;"sv, "#13a"sv,
    "MACRO:DEF 'm','*CLS;*IDN?'"sv, "DISP:TEXT 'a;b'"sv, "SOUR1:DATA:ARB ARB_1,"sv, "#9100000000"sv,
};

// A definite-length block of the data: its header, then the data.
std::string Block(const std::string& data) {
  const std::string count = std::to_string(data.size());
  return '#' + std::to_string(count.size()) + count + data;
}

// One period of a sine in 8,192 samples, as a waveform download sends them: float32, most
// significant byte first, in a block of 32,768 bytes, whose data holds bytes of every value
// (newlines, quotes, ";" and "#" among them). A series in double arithmetic, which rounds alike
// on every machine, gives the same bytes everywhere.
std::string WaveformBlock() {
  constexpr int kSamples = 8192;
  constexpr double kPi = 3.14159265358979323846;
  std::string data;
  for (int i = 0; i < kSamples; ++i) {
    const double x = 2 * kPi * (i - kSamples / 2) / kSamples;  // from -pi to pi
    double term = x;
    double sine = x;
    for (int k = 1; k <= 10; ++k) {
      term *= -x * x / ((2 * k) * (2 * k + 1));
      sine += term;
    }
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(sine));
    for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>((bits >> shift) & 0xFFu);
  }
  return Block(data);
}

// A block of 4,096 bytes of text that holds strings, ";", newlines, "#" and identity queries.
std::string TextBlock() {
  constexpr std::string_view kText = "'a;b' \"c;*IDN?\" ;*IDN?\n#15ab;c *idn?;'";
  std::string data;
  while (data.size() < 4096) data += kText;
  data.resize(4096);
  return Block(data);
}

// The long pieces, after the short ones: a waveform of 8,192 float32 samples and 4,096 bytes of
// text, each a block of 4 KB or more whose data a reading that takes it for units finds full of
// strings, ";", "#" and newlines, and 24,000 block headers that claim 100,000,000 bytes each
// (264,000 bytes; after "DATA #9100000000;" all of it is block data, in which such a reading finds
// a block at each "#"): the time a reader of the caller's writes takes must grow with their size
// alone.
std::vector<std::string> LongPieces() {
  std::string headers;
  for (int i = 0; i < 24000; ++i) headers += "#9100000000";
  return {WaveformBlock(), TextBlock(), std::move(headers)};
}

const std::vector<std::string>& Pieces() {
  static const std::vector<std::string> pieces = [] {
    std::vector<std::string> all(std::begin(kShortPieces), std::end(kShortPieces));
    for (std::string& piece : LongPieces()) all.push_back(std::move(piece));
    return all;
  }();
  return pieces;
}

// The most bytes the caller's writes of one input take together: a write stops taking bytes past
// it, and a call whose write would take the caller's bytes past it is not made, so that the work
// of an input stays bounded whatever its pieces expand to.
constexpr std::size_t kMostCallerBytes = std::size_t{1} << 20;

// One write of the caller's: bytes 0x00-0x7F stand for themselves, 0xFE takes the next byte as
// it is, 0xFF ends the write, any other byte is a piece (Pieces).
CallerWrite TakeCallerWrite(Morvane::Fuzz::Input& input) {
  const auto& pieces = Pieces();
  CallerWrite write;
  while (input.n > 0) {
    const std::uint8_t b = input.byte();
    if (b == 0xFF) break;
    const std::uint8_t escaped = b == 0xFE ? input.byte() : 0;
    if (write.size() >= kMostCallerBytes) continue;
    if (b == 0xFE) {
      write += static_cast<char>(escaped);
    } else if (b < 0x80) {
      write += static_cast<char>(b);
    } else {
      write += pieces[(b - 0x80u) % pieces.size()];
    }
  }
  return write;
}

}  // namespace
}  // namespace Morvane::Orvix

using namespace Morvane::Orvix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Morvane::Fuzz::Input input{bytes, size};
  if (Logging()) std::fprintf(stderr, "--- an input of %zu bytes (%zu readers)\n", size, Readers().size());
  const std::uint8_t setup = input.byte();
  const std::uint8_t plan = input.byte();
  const std::uint8_t reading = input.byte();
  const std::uint8_t strictness = input.byte();
  struct Call {
    unsigned reader;
    Argument argument;
    std::uint8_t pause;
  };
  std::vector<Call> calls((plan & 0x0Fu) + 1);
  for (Call& call : calls) {
    call.reader = static_cast<unsigned>(input.byte()) << 8;
    call.reader |= input.byte();
    call.argument.byte = input.byte();
    call.pause = input.byte();
  }
  Session session;
  session.model = std::string(kModelNames[(setup & 0x1Fu) % kModelNames.size()]);
  session.statusCheck = (setup & 0x20u) != 0;
  session.options = session.statusCheck ? "Simulate=false, QueryInstrStatus=true" : "Simulate=false";
  session.socket = (setup & 0x80u) != 0;
  session.lineByLine = (plan & 0x40u) != 0;
  session.tracing = (plan & 0x10u) != 0;
  session.reset = (plan & 0x20u) != 0;
  session.identity = "Morvane Technologies," + session.model + ",MY0001,1.0.0";
  session.filler = *Filler(session.identity);
  Readings& readings = session.reading.readings;
  readings.newlineEndsString = (reading & 0x01u) != 0;
  readings.lenientLexer = (reading & 0x02u) != 0;
  readings.dropAfterError = (reading & 0x04u) != 0;
  readings.headerRunOn = (reading & 0x08u) != 0;
  readings.colonCommon = (reading & 0x10u) != 0;
  session.reading.strict = (strictness & 0x01u) != 0;
  session.reading.knows = Knows;
  session.reading.learnUnits = ((strictness >> 1) & 0x0Fu) + 1;
  session.reading.socket = session.socket;
  if (setup & 0x40u) {
    std::string line = TakeLine(input);
    std::replace(line.begin(), line.end(), '\x01', '\n');
    if (const auto filler = Filler(line); filler && IsUsableIdentity(line)) {
      session.identity = line;
      session.filler = *filler;
    }
  }
  SessionShape& shape = CurrentSession();
  shape = {session.socket, session.lineByLine, session.reading, {}};
  for (int i = (reading >> 5) + 1; i > 0; --i) shape.writes.push_back(TakeCallerWrite(input));
  if (Logging()) {
    const Readings& r = readings;
    std::fprintf(stderr, "--- %s, %s, identity %s\n", session.socket ? "raw socket" : "IEEE 488.2",
                 session.lineByLine ? "answers line by line" : "answers joined", Shown(session.identity).c_str());
    std::fprintf(stderr, "--- headers and data read %s; a learn string of %d units\n",
                 session.reading.strict ? "strictly" : "leniently", session.reading.learnUnits);
    std::fprintf(stderr,
                 "--- a newline in a string %s; a quote or \"#\" where no element starts %s; after an error %s; a "
                 "header run into other bytes %s; \":*IDN?\" %s\n",
                 r.newlineEndsString ? "ends the message" : "is data", r.lenientLexer ? "opens one" : "is text",
                 r.dropAfterError ? "the message is dropped" : "the next unit is read",
                 r.headerRunOn ? "is taken" : "is an error", r.colonCommon ? "is taken" : "is an error");
    for (const CallerWrite& write : shape.writes)
      std::fprintf(stderr, "--- a write of the caller's: %s\n", Shown(write).c_str());
  }
  std::vector<Record> records;
  while (input.n > 0) {
    Record record;
    record.timing = input.byte();
    record.text = TakeLine(input);
    records.push_back(std::move(record));
  }

  const auto& readers = Readers();
  Instrument instrument(session, std::move(records));
  OnCallerWrote() = [&instrument] { instrument.CallerWrote(); };
  std::vector<Check> checks;
  try {
    WithDriver(session, instrument, [&](Tree& tree) {
      std::size_t made = 0;         // calls made, the repeated ones included
      std::size_t callerBytes = 0;  // written by the caller's readers, or tried
      // Makes the call; whether it read anything from the instrument.
      const auto makeCall = [&](const Call& call) {
        const std::size_t i = made++;
        const std::size_t index = call.reader % readers.size();
        const auto timeoutMs = static_cast<Morvane::Visa::ViUInt32>(
            FakeVisa::Attribute(FakeVisa::LastInstrumentSession(), Morvane::Visa::VI_ATTR_TMO_VALUE));
        FakeVisa::AdvanceClock(Milliseconds(kPause[call.pause & 7u], timeoutMs));
        const std::uint64_t readBefore = FakeVisa::BytesRead();
        const Reader& reader = readers[index];
        const bool writes = reader.role == Role::Write || reader.role == Role::WriteRead;
        if (writes) {
          const std::size_t size = CallerWriteFor(call.argument).size() + 1;
          if (callerBytes + size > kMostCallerBytes) {
            if (Logging()) std::fprintf(stderr, "call %zu (reader %zu) not made: the caller wrote enough\n", i, index);
            return true;
          }
          callerBytes += size;
        }
        instrument.BeginCall(reader.role, writes ? &CallerWriteFor(call.argument) : nullptr, timeoutMs);
        std::string returned;
        try {
          returned = reader.read(tree, call.argument);
        } catch (const std::exception& e) {
          instrument.EndCall(false);
          if (Logging()) std::fprintf(stderr, "call %zu (reader %zu) failed: %s\n", i, index, e.what());
          return FakeVisa::BytesRead() != readBefore;  // the instrument's junk, or an answer that did not come
        }
        instrument.EndCall(true);
        if (Logging())
          std::fprintf(stderr, "call %zu (reader %zu) returned %s%s\n", i, index, Shown(returned).c_str(),
                       instrument.CallChecked() ? ""
                       : instrument.CallUnsure() ? " (not checked)"
                                                 : " (no answer of its own)");
        REQUIRE(!readers[index].readsBlock || instrument.SentHash());
        if (instrument.CallChecked()) checks.push_back({i, index, call.argument, instrument.CallWrites(), returned});
        return FakeVisa::BytesRead() != readBefore;
      };
      for (const Call& call : calls) {
        for (int more = MoreTimes(call.pause); !makeCall(call) && more > 0; --more) {
        }
      }
    });
  } catch (const std::exception&) {
    // An identity or reset answer that does not open the driver.
  }
  OnCallerWrote() = nullptr;
  if (!checks.empty()) Replay(session, checks);
  shape = {};
  FakeVisa::Reset();
  return 0;
}
