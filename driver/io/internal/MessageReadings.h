#pragma once

// How instruments on a raw socket may read the bytes a session writes, and which of them they may
// answer with their identity line. A raw socket is one byte stream: a string or block that one
// write leaves open goes on in the next, so the readings are kept between writes.
//
// The program messages of IEEE 488.2: white space is every byte from 0x00 to 0x09 and from 0x0B
// to 0x20; a program message unit is white space, a header (letters in any case, digits, "_",
// ":", "*", "?"), then optionally white space and data elements separated by ","; units are
// separated by ";" and the newline ends the message. Strings (either quote, doubled inside for
// one) and definite-length blocks ("#", a digit d from 1 to 9, d digits, that many bytes) are
// data elements, read whole. A raw socket carries no END, so the newline also ends an
// indefinite-length block ("#0...") and its message.
//
// Where instruments differ, every way they take is a reading of its own:
//   - any unit may be rejected (a header the instrument does not know, a number or suffix it
//     finds faulty) and then skipped byte by byte to its ";" or newline, strings and blocks not
//     read; this is a choice per unit, not per instrument;
//   - a newline inside a string is the string's data, or ends the message (an instrument that
//     takes each newline as the end of its input);
//   - a quote or "#" where no data element starts (after text, after a string with no ","
//     between, right after a header, in a unit that has gone wrong) is text of a unit in error,
//     or opens a string or block (a lenient lexer).
//
// Every unit any reading meets begins after a ";" or newline byte, so the reading that rejects
// every unit holding a string or block, the split reading, which splits the stream at every ";"
// and newline, meets each of them too, with the same header: it finds every identity query any
// reading finds, and its messages are the finest. What is owed is taken from it: one entry per
// message of the split reading that holds identity queries (a header that begins "*IDN?", also
// after one ":" and run straight into other bytes, which an instrument may answer before it
// finds the fault), one identity line per such unit. An identity query that another reading
// keeps inside a string or block is owed as well: owing more only costs failed commands, owing
// less would let a later query read another's answer.
//
// What the other readings bring is the shape of a joined answer. A reading that takes a newline
// as string or block data has messages spanning several of the split reading's, and any query
// may go unanswered: a joined answer may hold from none to all of the queries of its message
// before its last identity query ("*LRN?" any number of units), and the identity line before
// another unit once a query follows an identity query. So each identity query is owed with a
// shape up to every query since the last newline at which every reading stood at a message's
// start; where no reading ever spans a newline, that is its own message's. To know those
// newlines the readings that stand inside a string or block are followed (the open readings):
// each begins where a reading that takes its unit whole opens a string or block, and ends when it
// comes back to a ";" or newline outside it, where it is one with the split reading again.
//
// A write that meets no string or block start and no query, and leaves every reading at a
// message's start, changes nothing: it is only looked at (32 or 16 bytes at a time).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace Morvane::OstrelLibraries::ScpiIoSupport {

class MessageReadings {
 public:
  // What one message of the split reading owes (a message that spans writes owes one entry per
  // write that brings identity queries of it).
  struct IdentityQueries {
    int most = 0;        // the most response units its joined answer may hold before its last identity line
    bool among = false;  // its joined answer may hold an identity line that another unit follows
    int count = 0;       // its identity queries: the identity lines it brings answered line by line
    bool operator==(const IdentityQueries&) const = default;
  };
  using Owing = std::vector<IdentityQueries>;
  // A shape of any number of units ("*LRN?" before the identity query).
  static constexpr int kAnyShape = std::numeric_limits<int>::max();

  // A reading inside a string or block, or in the data after one, where the split reading stands
  // elsewhere. `variants` says for which instruments: bit v set for variant v, where bit 0 of v
  // is "a newline inside a string ends the message" and bit 1 "a stray quote or # opens".
  struct Open {
    std::uint64_t left = 0;  // a block: its data bytes still to come; spanning: the bytes it still spans
    std::uint64_t span = 0;  // a block: how much later than `left` it may end (blocks merged into one)
    std::uint8_t variants = 0;
    std::uint8_t mode = 0;
    std::uint8_t element = 0;  // in data: where data elements may start
    char quote = 0;            // in a string
    // Its message holds an identity query that it reads as one: it answers it once the message
    // ends (merged readings: any of them).
    bool asks = false;
    bool operator==(const Open&) const = default;
  };

  // Where the readings stand between two writes.
  struct State {
    // The split reading, and the reading that takes its unit whole while it stands at the same
    // place (up to the first string or block of the unit).
    std::uint8_t mode = 0;
    std::uint8_t element = 0;
    std::uint8_t headerKept = 0;  // bytes of the header read so far, at most kHeaderKept
    char header[6] = {};
    bool headerQuery = false;    // a "?" in the header so far
    bool headerCounted = false;  // the header was counted as a query
    // The split reading's message: its identity queries not yet owed, their shape.
    std::int32_t unowed = 0;
    std::int32_t most = 0;
    bool among = false;
    // Its message holds an identity query (owed or not yet), since its last newline.
    bool messageAsks = false;
    // Since the last newline at which every reading stood at a message's start: the queries, a
    // learn query among them, an identity query among them.
    std::int32_t queries = 0;
    bool learn = false;
    bool identity = false;
    std::vector<Open> opens;
    bool operator==(const State&) const = default;
  };
  static constexpr std::size_t kHeaderKept = 6;  // ":*IDN?", ":*LRN?"

  static constexpr std::size_t kWindowGoesOn = std::numeric_limits<std::size_t>::max();
  struct Result {
    Owing owing;
    // More identity queries than the limit: reading stopped there, and `owing` is not whole.
    bool over = false;
    // A reading that stood inside a string or block when the write began comes back to data in
    // it: the write may end a message begun before it.
    bool completes = false;
    // A reading that asked (Open::asks) and stood inside a string or block when the write began
    // comes back to data or ends its message in it: a message held open before the write may
    // be answered now.
    bool ends = false;
    // Where in `owing` the window open at the write's end began (every query since the last
    // newline at which every reading stood at a message's start); kWindowGoesOn when it began
    // before the write.
    std::size_t windowFrom = kWindowGoesOn;
  };

  // Reads one write from `from` into `to`. At most `limit` identity queries are taken; one more
  // stops the reading (`over`), so that what a refused write would owe takes no memory.
  [[nodiscard]] static Result Read(const State& from, std::string_view write, State& to,
                                   std::size_t limit = std::numeric_limits<std::size_t>::max());

  // Whether a write can change anything: it holds a "?", a quote or a "#", does not end with a
  // newline, or the readings do not all stand at a message's start.
  [[nodiscard]] static bool Matters(const State& state, std::string_view write) noexcept;

  // Every reading stands at a message's start: a marker is read by all of them as sent.
  [[nodiscard]] static bool AtRest(const State& state) noexcept { return state == State{}; }

  // Some reading stands inside a string or block of a message that holds an identity query it
  // reads as one: the instrument may answer that query only once a later write ends the string
  // or block and the message.
  [[nodiscard]] static bool HoldsAsking(const State& state) noexcept;

  // How many identity queries a write may hold at most, counted without reading it: every "?"
  // that ends "*IDN?" in any case, and any "?" among its first four bytes (a header the write
  // before began). Stops counting once past `most`.
  [[nodiscard]] static std::size_t MostIdentityQueries(std::string_view write, std::size_t most) noexcept;
};

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
