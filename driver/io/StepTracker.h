#pragma once

// Which answers a raw-socket session still owes, so that a search for the step can tell where
// stale answers end. Knows nothing of VISA: the I/O shows it what the caller writes and every
// response it reads while something is owed, and runs the search with it.
//
// A raw socket has no device clear that reaches the instrument. After a read failed (an answer
// late, cut short or never sent) the answers still to come are unknown, so before the next
// command the I/O sends a step marker and drops whole responses until the marker's answer has
// come. A marker of kind k is k "*STB?" queries and "*IDN?" in one message; the instrument
// answers it with k fields and the identity line read when the session opened, joined by ";"
// (IEEE 488.2), a shape nothing else answers. An answer settles markers as the instrument
// answers: in order.
//
// What is owed: every marker sent and not yet answered, and every message of the caller's that
// queries "*IDN?" (any letter case and blanks, alone or in a compound message such as
// "*CLS;*IDN?" or "*IDN?;*WAI") until its answer is read. Its kind is the number of queries
// before its last query when that is "*IDN?" (the shape of its joined answer), none otherwise
// ("*IDN?;*STB?" joined has no identity shape); answered line by line it brings one identity
// line per "*IDN?". Each entry gets a stamp in the order written, and each response the stamp
// current when it began: a response settles only what was written before it began, so the rest
// of a response cut short never answers a marker sent after it.
//
// How an answer settles:
//   - fields and the identity line, k >= 1 of them: the oldest owed of kind k, and everything
//     owed before it (answered earlier, or lost). It also shows that the instrument joins the
//     answers of a compound query, as IEEE 488.2 asks.
//   - the identity line alone: on an instrument known to join its answers, the oldest owed of
//     kind 0 and everything before it. Until then it may be a line of a compound answer given
//     line by line, so it counts as one of the identity lines of the oldest owed, whatever its
//     kind: each identity line is counted, and a late answer is never taken for a later one.
//     (Owing a line that a joining instrument never sends, as for "*IDN?;*STB?", costs one
//     search that runs out of time, whose successor learns that the instrument joins.)
//
// Which marker a search sends: one kind more than the largest owed, so that neither an owed
// answer nor the rest of one cut short can take its shape; plain "*IDN?" when nothing is owed.
// Past the last kind: on an instrument known to join its answers the kinds come round, and an
// answer still shows every marker before it answered or lost. Otherwise, once searches have
// tried every kind in a row, what is owed is taken as lost and the search starts again at plain
// "*IDN?"; a caller's long compound query alone only has the kinds come round.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "driver/OrvixApiExport.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

class ORVIX_API StepTracker {
 public:
  using Stamp = std::uint64_t;
  static constexpr int kMarkerKinds = 16;
  // Owed entries beyond this many are taken as lost, oldest first.
  static constexpr std::size_t kMostOwed = 1024;
  // How far from its end a message's last query is looked for.
  static constexpr std::size_t kTailBytes = 256;

  // The instrument's whole answer to "*IDN?", as read when the session opened. Until it is set
  // nothing is owed or recognised.
  void SetIdentity(std::string response);
  [[nodiscard]] bool KnowsIdentity() const noexcept { return !identity.empty(); }

  // A message the caller wrote, its newline included. Costs a look for "?" among its last bytes:
  // a message whose last query lies further from its end owes nothing here (the commands after a
  // final query, as in "*IDN?;*CLS", are short).
  void Wrote(const void* message, std::size_t size) {
    if (identity.empty()) return;
    const std::size_t window = size < kTailBytes ? size : kTailBytes;
    if (std::memchr(static_cast<const char*>(message) + (size - window), '?', window) != nullptr)
      Register(std::string_view(static_cast<const char*>(message), size));
  }

  // Whether responses must be shown to Answered: something is owed.
  [[nodiscard]] bool Owes() const noexcept { return !owed.empty(); }
  // The stamp current now: a response that began now began before any marker sent later.
  [[nodiscard]] Stamp Now() const noexcept { return next; }
  // The stamp of the next response read from a response boundary: now, or, right after a
  // response was dropped part-way, that response's own (see Dropped).
  Stamp BeginResponse() noexcept { return tailBegan != 0 ? std::exchange(tailBegan, 0) : next; }
  // The response that began at `began` was dropped part-way and the stream is read on as if at a
  // response boundary; its rest, should it come, reads as a response of its own. The rest of a
  // marker's answer has at most the marker's fields, fewer than the running search's marker. But
  // should it answer a caller's identity query still owed, cut inside one of its strings or
  // blocks, it can take any shape: then the next response counts as having begun with it.
  void Dropped(Stamp began) noexcept;
  // A whole response, without its newline, that began at `began`.
  void Answered(std::string_view response, Stamp began);

  // Starts a search: the marker to send, its newline included. MarkerSent once it has gone out
  // makes it owed.
  std::string BeginSearch();
  void MarkerSent();
  // Whether the running search's marker has been answered.
  [[nodiscard]] bool Found() const noexcept;
  // Whether a response that began at `began` began before the running search's marker was sent.
  [[nodiscard]] bool BeganBeforeSearch(Stamp began) const noexcept { return search && began <= search->seq; }
  // The running search ends, found or not; its marker stays owed when it was not answered.
  void EndSearch() noexcept {
    failedInARow = Found() ? 0 : failedInARow + 1;
    search.reset();
  }

  // A device clear emptied the instrument's output queue: nothing is owed any more.
  void Forget() noexcept;

  // The kind of marker whose answer `response` has the shape of: the number of response message
  // units before a final identity line; -1 for any other response.
  [[nodiscard]] int AnswerKind(std::string_view response) const noexcept;
  // What a program message owes: the kind of its joined answer (the queries before its last
  // query, when that is "*IDN?"; -1: none) and how many "*IDN?" it queries (0: nothing owed).
  struct IdentityQueries {
    int kind = -1;
    int count = 0;
    bool operator==(const IdentityQueries&) const = default;
  };
  [[nodiscard]] static IdentityQueries FindIdentityQueries(std::string_view message) noexcept;

 private:
  struct Owed {
    Stamp seq;
    int kind;     // -1: a joined answer of no identity shape
    int lines;    // identity lines still to come, answered line by line
    bool caller;  // a caller's message, not a marker
  };
  void Register(std::string_view message);
  void Add(int kind, int lines, bool caller);

  std::string identity;
  std::deque<Owed> owed;  // in the order written
  Stamp next = 1;
  Stamp tailBegan = 0;  // the stamp of a response dropped part-way, for the next response read
  bool joined = false;  // the instrument has been seen joining the answers of a compound query
  std::optional<Owed> search;  // the running search's marker, once sent
  int searchKind = 0;          // the kind of the running search's marker
  int lastSearchKind = -1;
  int failedInARow = 0;  // searches that ran out of time since one found its marker
};

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
