#pragma once

// How an instrument on a raw socket may read the bytes a session writes, and which of them it
// answers with its identity line. A raw socket is one byte stream: a string or block that one
// write leaves open goes on in the next, so each reading keeps where it stands between writes.
//
// The program messages of IEEE 488.2: white space is every byte from 0x00 to 0x09 and from 0x0B
// to 0x20; a program message unit is white space, a header (letters in any case, digits, "_",
// ":", "*", "?"), then optionally white space and data elements separated by ","; units are
// separated by ";" and the newline ends the message. Strings (either quote, doubled inside for
// one) and definite-length blocks ("#", a digit d from 1 to 9, d digits, that many bytes) are
// data elements, read whole. A raw socket carries no END, so the newline also ends an
// indefinite-length block ("#0...") and its message.
//
// Where the standard leaves instruments room, every way they take is a reading of its own:
//   - a newline inside a string is the string's data, or ends the message (an instrument that
//     takes each newline as the end of its input);
//   - a quote or "#" where no data element starts (after text, after a string with no ","
//     between, right after a header, in a unit that has gone wrong) is text, the unit in error
//     up to its ";" or newline (a strict parser), or opens a string or block (a lenient one).
// Four readings in all. One whose state and write meet none of these places reads like the
// others, so a write is read once unless it meets one.
//
// What a message owes, in every reading: one identity line per unit whose header is "*IDN?"
// (also ":*IDN?", and "*IDN?" run straight into other bytes: an instrument may answer it before
// it finds the fault), and a joined answer of any shape it may take. Any query may go unanswered
// (a header the instrument does not know, a fault in its data), so the joined answer may hold
// from none to all of the query units before its last identity query, and the identity line
// before another unit once a query follows an identity query. A message still open when a write
// ends owes what it holds so far, and may take any shape.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Morvane::OstrelLibraries::ScpiIoSupport {

class MessageReadings {
 public:
  // What one program message owes (one entry per message; a message that spans writes owes one
  // entry per write that brings identity queries of it).
  struct IdentityQueries {
    int most = 0;        // the most response units its joined answer may hold before its last identity line
    bool among = false;  // its joined answer may hold an identity line that another unit follows
    int count = 0;       // its identity queries: the identity lines it brings answered line by line
    bool operator==(const IdentityQueries&) const = default;
  };
  using Owing = std::vector<IdentityQueries>;

  // Bit 0: a newline inside a string ends the message; bit 1: a stray quote or "#" opens a string
  // or block.
  static constexpr int kReadings = 4;

  // Where one reading stands in the stream, between two writes.
  struct State {
    std::uint64_t blockLeft = 0;   // data bytes of a definite-length block still to come
    std::int32_t queries = 0;      // query units so far in the message
    std::int32_t lastIdentity = -1;  // the query units before its last identity query; -1: none
    std::int32_t unowed = 0;       // identity queries of the message not yet owed
    std::uint8_t mode = 0;         // what is being read (MessageReadings.cpp)
    std::uint8_t element = 0;      // where data elements may start, for a strict parser
    char quote = 0;                // of the open string
    std::uint8_t headerKept = 0;   // bytes of the header read so far, at most kHeaderKept
    char header[6] = {};
    bool headerQuery = false;      // a "?" in the header so far
    bool headerCounted = false;    // the header was counted as a query
    bool queryAfterIdentity = false;
    bool operator==(const State&) const = default;
  };
  static constexpr std::size_t kHeaderKept = 6;  // ":*IDN?"
  using States = std::array<State, kReadings>;

  // Reads one write from `from` into `to`: what it owes, the entries of every reading merged
  // position by position (the most lines and shapes of any), so that what each reading owes is
  // covered entry by entry, in order.
  [[nodiscard]] static Owing Read(const States& from, std::string_view write, States& to);

  // Whether a write can change anything for readings that all stand at a message's start: it
  // holds a "?", a quote or a "#", or does not end with a newline. Looked for 16 bytes at a time.
  [[nodiscard]] static bool Matters(std::string_view write) noexcept;
};

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
