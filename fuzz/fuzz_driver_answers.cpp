// The input is an instrument that answers late, never, twice or in pieces: a driver opened on the
// test VISA library's timed instrument (virtual time: nothing sleeps) calls readers of instrument
// answers (every property getter and argument-free query of the public handles, and the readers
// that take arguments: configuration, catalogs, upload, screen dump, waveform attributes, raw
// reads, the status check), chosen by input bytes. Driver exceptions are the expected outcome of
// junk and of answers that do not come in time; crashes, sanitizer reports and hangs are findings,
// and so are a block read that reports success where the instrument sent no block, and a reader
// that succeeds with a value other than the one its own queries were answered with.
//
// The instrument. Every message the driver writes whose command header (of any command in it)
// ends in "?" is a query and takes the next record of the input; the driver's step markers
// ("*IDN?", with up to fifteen "*STB?;" before it) are answered with the identity line (behind a
// "0;" for each "*STB?"), any other query with the record's text, in which "%" becomes the
// query's number (so that each answer is the answer of one query) and byte 0x01 a newline byte
// (blocks with newlines in their data). An answer that would read as a marker's gets a trailing
// blank: only markers are answered so. The record's timing byte says when the answer comes,
// counted from the write, in the session's time-out T at that moment:
//   bits 0-2: 0-3 at once, 4 after T/2, 5 just past the time-out (T + 5 ms), 6 after 3 T, 7 never;
//   bit 3:    the instrument answers twice: a second copy follows the first after the gap;
//   bits 4-5: 0 whole; 1-3 in two pieces, cut at that many quarters of its length, the second
//             piece the gap after the first;
//   bits 6-7: the gap: 0, 5 ms, T + 5 ms or 3 T.
// Answers never overtake earlier ones (the library delays a part to the one before it). When the
// records are used up, a marker is answered at once and every other query never. Before each call
// the clock moves on by the call's pause, so that a late answer can come before the next command
// or after it. The library's viClear keeps answers still to come on a raw socket and drops them
// on an IEEE 488.2 connection.
//
// The oracle. A call that sent at least one query and succeeded is replayed, after the run, on a
// fresh driver with the same options over an instrument that is in step: it answers markers as
// above and the call's own queries, in order, with the answers scripted for them, at once. The
// replay must succeed, write the same commands (the step searches' markers aside) and
// return the same values (compared exactly: floating-point values to 17 significant digits). A
// raw read that sends no query has no answer of its own and is not checked.
//
// What cannot be checked. An extra answer (a second copy, or an answer that is not one whole
// response: a definite-length block running past its end, a newline outside block data) may read
// as a valid value for a later query; the driver cannot tell it apart and finds out only once
// something fails to parse. So from the write of the query that gets such an answer, calls are
// not checked until the session has been seen to find its step again:
//   - IEEE 488.2: a device clear (viClear) after that write. It empties the instrument's output
//     queue and the driver forgets any response read in part, so nothing stale is left.
//   - Raw socket: the driver writes a command right after a step search (a marker: every "*IDN?"
//     after the open is one, since no reader asks it) that was clean when it was written: its own
//     answer comes exactly once, no answer of the session was ever malformed, and no second copy
//     of an earlier answer of its kind can still come (none was given, or every answer of the
//     kind given before had been read in full). The search reads until its own marker has been
//     answered: the driver takes an answer for the oldest marker of its kind still waiting, and
//     the markers sent before that one as answered or lost, since the instrument answers in
//     order. With no copy of its kind to spare in the output, it can only end at its own answer,
//     behind which nothing stale remains. (A copy that an earlier search took for its own answer
//     leaves a later marker of that kind answered early.) A malformed answer can cut later ones
//     apart so that the tail of one reads as a marker's answer: on a raw socket it ends checking
//     for the rest of the input (no device clear reaches that instrument).
// A call is checked only when no such extra answer was in play at any of its own writes.
// Setting the environment variable FUZZ_DRIVER_ANSWERS_LOG prints what the instrument received
// and sent, with times, to standard error.
//
// Input: a setup byte (bits 0-4: the model, bit 5: the instrument status check after each
// operation, bit 6: the identity line comes from the input instead of a fixed one, bit 7: a
// connection without IEEE 488.2), a plan byte (bits 0-3: the number of calls less one, bit 4:
// tracing, from the I/O up, bit 5: reset at open), four bytes per call (reader number,
// big-endian; an argument: bit 0 picks the channel, the rest the value; the pause before it,
// bits 0-2: 0, 0, 1 ms, 5 ms, 20 ms, T / 2, T + 5 ms, 3 T), then with bit 6 the identity line
// (up to a newline, byte 0x01 a newline; an empty or malformed one gives way to the fixed one),
// then the records: a timing byte and the text up to a newline.

#include <unistd.h>

#include <algorithm>
#include <array>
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

// A table entry; a plain read converts, so that the table lists most readers bare.
struct Reader {
  Reader(Read read, bool readsBlock = false) : read(std::move(read)), readsBlock(readsBlock) {}
  Read read;
  // A definite-length block: success means the instrument sent one, so its answers hold a "#".
  bool readsBlock;
};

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
       true},
      {On<OrvixDisplay>([](OrvixDisplay& display, Argument a) {
         return WithArray<unsigned char>(
             a, [&](auto& data) { display.GetScreenDump(static_cast<HCopyDataFormat>(a.Value() & 1), data); });
       }),
       true},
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

// Whether the driver would take text for the answer to a marker: the identity line behind fewer
// than kMarkerKinds fields, each ended by ";".
bool ReadsAsMarkerAnswer(std::string_view text, std::string_view identity) {
  if (text.size() < identity.size() || text.substr(text.size() - identity.size()) != identity) return false;
  const std::string_view fields = text.substr(0, text.size() - identity.size());
  return (fields.empty() || fields.back() == ';') && std::count(fields.begin(), fields.end(), ';') < kMarkerKinds;
}

// What an instrument answers to a marker of that kind: a status byte of 0 for each "*STB?", then
// the identity line, joined by ";".
std::string MarkerAnswer(int kind, const std::string& identity) {
  std::string answer;
  for (int i = 0; i < kind; ++i) answer += "0;";
  return answer + identity;
}

// Whether the header of any command of the message ends in "?".
bool IsQuery(std::string_view command) {
  for (std::size_t start = 0; start <= command.size();) {
    std::size_t end = std::min(command.find(';', start), command.size());
    std::string_view part = command.substr(start, end - start);
    part.remove_prefix(std::min(part.find_first_not_of(' '), part.size()));
    const std::string_view header = part.substr(0, std::min(part.find(' '), part.size()));
    if (!header.empty() && header.back() == '?') return true;
    start = end + 1;
  }
  return false;
}

// Whether text and its newline are one whole response as SCPI frames it: outside double quotes,
// "#", a digit d from 1 to 9 and d decimal digits start a definite-length block whose data
// (any bytes) must lie within the text; there is no newline outside block data.
bool IsOneResponse(std::string_view text) {
  bool quoted = false;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '\n') return false;
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '#' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
      const std::size_t dataStart = at + 2 + static_cast<std::size_t>(text[at + 1] - '0');
      std::size_t count = 0;
      bool header = dataStart <= text.size();
      for (std::size_t i = at + 2; header && i < dataStart; ++i) {
        header = text[i] >= '0' && text[i] <= '9';
        count = count * 10 + static_cast<std::size_t>(text[i] - '0');
      }
      if (header) {
        if (count > text.size() - dataStart) return false;
        at = dataStart + count;
        continue;
      }
    }
    ++at;
  }
  return true;
}

// One record of the input: when the answer to a query comes, and what it says.
struct Record {
  std::uint8_t timing = 0;
  std::string text;
};

// A write of a call's own (the step search's "*IDN?" aside) and, for a query, its answer.
struct Exchange {
  std::string command;
  std::optional<std::string> answer;
};

// The spans of time the input can name, fixed or in the session's time-out T.
enum class Span { None, Ms1, Ms5, Ms20, HalfT, JustPastT, ThreeT };

std::uint64_t Milliseconds(Span span, ViUInt32 timeoutMs) {
  switch (span) {
    case Span::None: return 0;
    case Span::Ms1: return 1;
    case Span::Ms5: return 5;
    case Span::Ms20: return 20;
    case Span::HalfT: return timeoutMs / 2;
    case Span::JustPastT: return static_cast<std::uint64_t>(timeoutMs) + 5;
    case Span::ThreeT: return 3ull * timeoutMs;
  }
  return 0;
}

// When an answer comes after its query (bits 0-2 of the timing byte; 7, never, is not asked
// here), the gap before its second piece or copy (bits 6-7), and the pause before a call (the
// call's third byte, bits 0-2).
constexpr Span kArrival[8] = {Span::None,  Span::None,      Span::None,   Span::None,
                              Span::HalfT, Span::JustPastT, Span::ThreeT, Span::None};
constexpr Span kGap[4] = {Span::None, Span::Ms5, Span::JustPastT, Span::ThreeT};
constexpr Span kPause[8] = {Span::None, Span::None,  Span::Ms1,       Span::Ms5,
                            Span::Ms20, Span::HalfT, Span::JustPastT, Span::ThreeT};

// The answers the records script (see the top of this file) and what the oracle needs of them.
class Instrument {
 public:
  Instrument(std::string identity, std::vector<Record> records, bool socket)
      : identity(std::move(identity)), records(std::move(records)), socket(socket) {}

  std::vector<FakeVisa::TimedMessage> Respond(const std::string& written, ViUInt32 timeoutMs) {
    const std::string_view command = Command(written);
    if (Logging()) std::fprintf(stderr, "%8llu ms  wrote %s\n", Now(), Shown(written).c_str());
    NoteDeviceClears();
    if (const int kind = MarkerKind(command); kind >= 0) {
      // A step search that can only end at its own answer, if it ends: no second copy of an
      // earlier answer of its kind can still come to be taken for its own.
      const bool clean =
          socket && !malformedSeen && (!markerTwice[kind] || FakeVisa::FinishedMessages() >= markerMessagesEnd[kind]);
      auto messages = Schedule(MarkerAnswer(kind, identity), true, timeoutMs);
      markerMessagesEnd[kind] = messagesGiven;
      markerTwice[kind] = markerTwice[kind] || messages.size() > 1;
      lastWriteCleanSearch = clean && messages.size() == 1;
      return messages;
    }
    // On a raw socket a command goes out only once the step search before it has ended.
    if (std::exchange(lastWriteCleanSearch, false)) unsure = false;
    Exchange exchange{std::string(command), std::nullopt};
    std::vector<FakeVisa::TimedMessage> messages;
    if (IsQuery(command)) {
      std::string text = Expand(next < records.size() ? records[next].text : std::string());
      if (ReadsAsMarkerAnswer(text, identity)) text.push_back(' ');
      exchange.answer = text;
      messages = Schedule(text, false, timeoutMs);
    }
    callWrites.push_back(std::move(exchange));
    if (unsure) callUnchecked = true;
    return messages;
  }

  // A call begins: its own writes are recorded afresh.
  void BeginCall() {
    NoteDeviceClears();
    callWrites.clear();
    callUnchecked = false;
  }

  // Whether the call that just succeeded is checked: it sent a query, and no extra answer was in
  // play at any of its writes.
  [[nodiscard]] bool CallChecked() const {
    return !callUnchecked &&
           std::any_of(callWrites.begin(), callWrites.end(), [](const Exchange& e) { return e.answer.has_value(); });
  }
  [[nodiscard]] const std::vector<Exchange>& CallWrites() const { return callWrites; }
  // Whether any answer given so far holds a "#".
  [[nodiscard]] bool SentHash() const { return sentHash; }

 private:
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

  // The answer to the next query, as the next record times it (once they are used up: the
  // identity line at once, anything else never).
  std::vector<FakeVisa::TimedMessage> Schedule(const std::string& text, bool identityAnswer, ViUInt32 timeoutMs) {
    ++queries;
    const bool scripted = next < records.size();
    const std::uint8_t timing = scripted ? records[next].timing : 0;
    if (scripted) ++next;
    if (scripted ? (timing & 7u) == 7 : !identityAnswer) {
      if (Logging()) std::fprintf(stderr, "            never answered\n");
      return {};
    }
    const std::uint64_t at = Milliseconds(kArrival[timing & 7u], timeoutMs);
    const std::uint64_t gap = Milliseconds(kGap[timing >> 6], timeoutMs);
    const std::string bytes = text + '\n';
    const std::size_t cut = bytes.size() * ((timing >> 4) & 3u) / 4;
    std::vector<FakeVisa::TimedMessage> messages(1);
    if (cut > 0) {
      messages[0] = {{at, bytes.substr(0, cut)}, {at + gap, bytes.substr(cut)}};
    } else {
      messages[0] = {{at, bytes}};
    }
    const bool twice = (timing & 8u) != 0;
    if (twice) messages.push_back({{at + gap, bytes}});
    messagesGiven += messages.size();
    const bool malformed = !IsOneResponse(text);
    malformedSeen = malformedSeen || malformed;
    if (twice || malformed) unsure = true;
    sentHash = sentHash || text.find('#') != std::string::npos;
    if (Logging()) {
      std::fprintf(stderr, "            answer %s after %llu ms%s%s%s\n", Shown(bytes).c_str(),
                   static_cast<unsigned long long>(at), cut > 0 ? ", in two pieces" : "", twice ? ", twice" : "",
                   malformed ? ", malformed" : "");
    }
    return messages;
  }

  // A device clear empties an IEEE 488.2 instrument of everything stale. On a raw socket it drops
  // only what has arrived, perhaps part of a response: the step can no longer be told.
  void NoteDeviceClears() {
    const int clears = FakeVisa::CallCount("viClear");
    if (clears == seenClears) return;
    seenClears = clears;
    if (Logging()) std::fprintf(stderr, "%8llu ms  device clear\n", Now());
    if (socket) {
      malformedSeen = true;
      unsure = true;
    } else {
      unsure = false;
    }
  }

  const std::string identity;
  const std::vector<Record> records;
  const bool socket;
  std::size_t next = 0;  // the next record
  unsigned queries = 0;  // queries received, "*IDN?" included
  std::uint64_t messagesGiven = 0;
  std::array<std::uint64_t, kMarkerKinds> markerMessagesEnd{};  // messages given up to the last answer of a kind
  int seenClears = 0;
  bool unsure = false;  // an extra answer may be in play
  bool malformedSeen = false;
  std::array<bool, kMarkerKinds> markerTwice{};  // an answer of the kind came (or comes) twice
  bool lastWriteCleanSearch = false;
  bool sentHash = false;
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

// An instrument in step: "*IDN?" gets the identity line, the replayed call's own writes their
// scripted answers at once, queries of the open "0".
class InStepInstrument {
 public:
  explicit InStepInstrument(std::string identity) : identity(std::move(identity)) {}

  std::vector<FakeVisa::TimedMessage> Respond(const std::string& written, ViUInt32) {
    const std::string_view command = Command(written);
    if (const int kind = MarkerKind(command); kind >= 0) return {{{0, MarkerAnswer(kind, identity) + '\n'}}};
    if (expected == nullptr) {
      if (IsQuery(command)) return {{{0, "0\n"}}};
      return {};
    }
    const std::size_t at = seen.size();
    seen.emplace_back(command);
    if (at < expected->size() && (*expected)[at].command == command && (*expected)[at].answer)
      return {{{0, *(*expected)[at].answer + '\n'}}};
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

struct Session {
  std::string model;
  std::string options;
  bool socket;
  bool tracing;
  bool reset;
  std::string identity;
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
  for (const Exchange& e : check.writes)
    std::fprintf(stderr, "  %s -> %s\n", Shown(e.command).c_str(), e.answer ? Shown(*e.answer).c_str() : "(none)");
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

}  // namespace
}  // namespace Morvane::Orvix

using namespace Morvane::Orvix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Morvane::Fuzz::Input input{bytes, size};
  if (Logging()) std::fprintf(stderr, "--- an input of %zu bytes\n", size);
  const std::uint8_t setup = input.byte();
  const std::uint8_t plan = input.byte();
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
  session.options = setup & 0x20u ? "Simulate=false, QueryInstrStatus=true" : "Simulate=false";
  session.socket = (setup & 0x80u) != 0;
  session.tracing = (plan & 0x10u) != 0;
  session.reset = (plan & 0x20u) != 0;
  session.identity = "Morvane Technologies," + session.model + ",MY0001,1.0.0";
  if (setup & 0x40u) {
    std::string line = TakeLine(input);
    std::replace(line.begin(), line.end(), '\x01', '\n');
    if (!line.empty() && IsOneResponse(line)) session.identity = line;
  }
  std::vector<Record> records;
  while (input.n > 0) {
    Record record;
    record.timing = input.byte();
    record.text = TakeLine(input);
    records.push_back(std::move(record));
  }

  const auto& readers = Readers();
  Instrument instrument(session.identity, std::move(records), session.socket);
  std::vector<Check> checks;
  try {
    WithDriver(session, instrument, [&](Tree& tree) {
      for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        const std::size_t index = call.reader % readers.size();
        const auto timeoutMs = static_cast<Morvane::Visa::ViUInt32>(
            FakeVisa::Attribute(FakeVisa::LastInstrumentSession(), Morvane::Visa::VI_ATTR_TMO_VALUE));
        FakeVisa::AdvanceClock(Milliseconds(kPause[call.pause & 7u], timeoutMs));
        instrument.BeginCall();
        std::string returned;
        try {
          returned = readers[index].read(tree, call.argument);
        } catch (const std::exception& e) {
          if (Logging()) std::fprintf(stderr, "call %zu (reader %zu) failed: %s\n", i, index, e.what());
          continue;  // the instrument's junk, or an answer that did not come: refused
        }
        if (Logging())
          std::fprintf(stderr, "call %zu (reader %zu) returned %s%s\n", i, index, Shown(returned).c_str(),
                       instrument.CallChecked() ? "" : " (not checked)");
        REQUIRE(!readers[index].readsBlock || instrument.SentHash());
        if (instrument.CallChecked()) checks.push_back({i, index, call.argument, instrument.CallWrites(), returned});
      }
    });
  } catch (const std::exception&) {
    // An identity or reset answer that does not open the driver.
  }
  if (!checks.empty()) Replay(session, checks);
  FakeVisa::Reset();
  return 0;
}
