#pragma once

// Which answers a raw-socket session still owes, so that a search for the step can tell where
// stale answers end. Knows nothing of VISA: the I/O shows it what the caller writes and every
// response it reads or drops while something is owed, and runs the search with it.
//
// A raw socket has no device clear that reaches the instrument. After a read failed (an answer
// late, cut short or never sent) the answers still to come are unknown, so before the next
// command the I/O sends a step marker and drops whole responses until everything owed, the
// marker included, has been answered. A marker of kind k is k "*STB?" queries and "*IDN?" in one
// message; the instrument answers it with k fields and the identity line read when the session
// opened, joined by ";" (IEEE 488.2), or one line per query.
//
// What is owed: every marker sent and not yet answered, and every message of the caller's that
// an instrument may answer with its identity line, until its answer is read. How instruments may
// read the caller's bytes is MessageReadings': IEEE 488.2's white space (every byte up to 0x20
// but the newline), strings and blocks, a newline that ends an indefinite-length block, units an
// instrument rejects and skips to their ";" or newline, and every other reading an instrument may
// take where the standard leaves room; what any reading may answer is owed. An entry's shapes are
// those its joined answer may take: from none to all of the queries before its last identity
// query (any query may go unanswered; "*LRN?" answers any number of units), and the identity
// line before another unit once a query follows an identity query; answered line by line it
// brings one identity line per identity query. A marker is owed as sent, unless a reading stood
// inside a block the caller left open that ends inside the marker: that reading answers the rest
// of the caller's message and the marker's queries as one, and the marker owes that shape too.
// Each entry gets a stamp in the order written, and
// each response the stamp current when it began: a response answers only what was written
// before it began. Owing too much costs failed commands (until a joined marker's answer settles
// it, or the caller clears the I/O); owing too little would let an identity answer settle a
// marker in another's place, and a later query return another's answer.
//
// Nothing is ever taken as lost because the instrument is silent: a busy instrument answers
// late, not never. How a response settles what is owed (whether the instrument joins the answers
// of a compound query or gives them line by line is not known, and nothing is learnt of it: a
// response cut short and joined to the next may take any shape, and must not change how later
// answers count):
//   - an identity line alone counts as one identity line of the oldest entry. On an instrument
//     that answers line by line that is its owner; on one that joins, its owner is an entry that
//     may be answered so, no older than the oldest, and everything before it has been answered. So the
//     count never runs ahead of the instrument, whichever way it answers.
//   - fields and the identity line, k >= 1 of them, or the identity line among other fields
//     (kind -1): only an instrument that joins gives these. Such an answer settles the oldest
//     entry that may take its shape and everything owed before it.
//   - a response the I/O drops part-way counts as what it began as: when its head is the head of
//     the identity line, as that identity line. Its rest, should it come, may read as a response
//     of any shape, so the next identity answer after a drop counts only as one identity line of
//     the oldest entry written before the dropped response began.
//   - an identity line that holds a ";" would make the shapes ambiguous ("<identity>;<identity>"
//     and "0;0;<identity>" alike): such an identity is recognised only as a response of its own,
//     every marker is plain "*IDN?" and every answer counts as one identity line. A caller's
//     compound identity query answered joined is then never recognised and leaves the count
//     behind (searches run out of time, until a clear of the I/O).
//
// Which marker a search sends: plain "*IDN?" when nothing is owed; otherwise a kind from 1 that
// no owed entry may take, so that its joined answer is told apart from every owed one, and settles
// whatever an instrument that joins left uncounted before it. When the caller's messages may take
// every kind, one that no owed marker has: a search writes its marker after every message of the
// caller's still owed, whose answers therefore come first. At most kMarkerKinds markers may be
// unheard at once (no response that may end their answer has begun since they were sent): a
// search that finds that many sends nothing and only reads, so an instrument that stays busy is
// sent a bounded number of queries however many commands fail. An instrument that answers every
// marker is not stalled: a caller's entry that may take any shape and is never answered (an
// identity query inside a string, which only an instrument that rejects its unit answers) takes
// the joined answer of a marker in its place, the oldest such first; the marker stays owed but is
// heard, and the next search sends another. So each entry never answered costs one search that
// runs out of time; once they are settled, the answer of a marker of a kind no owed marker has
// settles every marker before it (with fifteen or more owed, plain markers settle one each until
// a kind is free).
//
// An instrument that answers line by line and drops an identity answer leaves the count one
// line behind for good: every search then runs out of time, and no answer is ever taken for
// another's. The caller's clear of the I/O, once the instrument has nothing more to send, gives
// up what is owed (GiveUp), but for what a message still open owes: an identity query in a message
// that some reading holds open inside a string or block is answered only when a later write
// ends it, so it is held and owed again from the first write or marker that may end it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "driver/io/internal/MessageReadings.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

class StepTracker {
 public:
  using Stamp = std::uint64_t;
  static constexpr int kMarkerKinds = 16;
  // The caller's identity queries whose answers may stay unread: a write that would take their
  // count past it is refused (Room).
  static constexpr std::size_t kMostOwedByCaller = 65536;

  // The instrument's whole answer to "*IDN?", as read when the session opened. Until it is set
  // nothing is owed or recognised.
  void SetIdentity(std::string response);
  [[nodiscard]] bool KnowsIdentity() const noexcept { return !identity.empty(); }

  // What one program message owes, and the messages of one write that do, in order.
  using IdentityQueries = MessageReadings::IdentityQueries;
  using Owing = MessageReadings::Owing;
  // What a write owes, read from the start of a message in every reading (a session's first write).
  [[nodiscard]] static Owing FindIdentityQueries(std::string_view write);

  // What a write the caller is about to make owes, and where it leaves the instrument's readings.
  // Nothing is read until the identity is known; while every reading stands at a message's start,
  // a write that ends with a newline and holds no "?", quote or "#" is only looked at (32 or 16
  // bytes at a time). At most `limit` identity queries are taken: one more stops the reading
  // (`over`). Wrote takes it once the write has gone out.
  struct Reading {
    Owing owing;
    MessageReadings::State after{};
    bool changes = false;
    bool over = false;
    bool ends = false;  // a message held open before the write may be answered now
    std::size_t windowFrom = MessageReadings::kWindowGoesOn;
  };
  [[nodiscard]] Reading Read(const void* bytes, std::size_t size,
                             std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
  // How many more of the caller's identity queries may be left unread.
  [[nodiscard]] std::size_t Room() const noexcept { return kMostOwedByCaller - callerLines; }
  // Whether a write may hold more identity queries than there is room for, so that it must be
  // read before it goes out. Each one found in a write has its "?" in that write, after "*IDN" in
  // any case unless the header began in the write before: those "?" are counted (while they may
  // pass the room) only when the write is long enough to hold that many. A waveform's data holds
  // few such, however many "?" it holds, and goes out first.
  [[nodiscard]] bool MayPassRoom(const void* bytes, std::size_t size) const noexcept;
  void Wrote(const Reading& reading);

  // Whether every reading of what was written stands at a message's start: none is inside a
  // string or block that the caller's writes left open, which would swallow a marker.
  [[nodiscard]] bool AtRest() const noexcept { return MessageReadings::AtRest(readings); }

  // Whether responses must be shown to Answered: something is owed.
  [[nodiscard]] bool Owes() const noexcept { return !owed.empty(); }
  // The stamp of a response whose read begins now.
  [[nodiscard]] Stamp BeginResponse() const noexcept { return next; }
  // A whole response, without its newline, that began at `began`.
  void Answered(std::string_view response, Stamp began);
  // The response that began at `began`, of which `head` was read, was dropped part-way; the
  // stream is read on as if at a response boundary.
  void Dropped(std::string_view head, Stamp began);

  // Starts a search: the marker to send, its newline included; empty when kMarkerKinds markers
  // are owed already, and the search only reads. MarkerSent once it has gone out makes it owed
  // (and reads it, should a reading stand inside a string or block the caller left open).
  std::string BeginSearch();
  void MarkerSent();
  // Whether the search has found the step: everything written, its marker included, is answered.
  [[nodiscard]] bool Found() const noexcept { return owed.empty(); }

  // Nothing is owed any more: the instrument's output queue was emptied.
  void Forget() noexcept;
  // The caller says that the instrument has nothing more to send: what is owed is given up, but
  // for the identity queries of the messages some reading still holds open (inside a string or
  // block the caller's writes left open), which the instrument answers only once a later write
  // ends them. Those are held, and owed again from the first write (or marker) that may end
  // them.
  void GiveUp();

  // The shape of a response: the number of response message units before a final identity line
  // (0: the identity line alone); kIdentityAmong when the identity line is one of its units but
  // not the last; kNoIdentity for any other response.
  static constexpr int kIdentityAmong = -1;
  static constexpr int kNoIdentity = -2;
  [[nodiscard]] int AnswerKind(std::string_view response) const noexcept;

 private:
  struct Owed {
    Stamp seq;
    int least;    // the joined answers that settle it: from `least` to `most` units before the
    int most;     // identity line,
    bool among;   // and the identity line before another unit
    int lines;    // identity lines still to come, answered line by line
    bool marker;  // a step marker, not a caller's message
  };
  // A response holding the identity line began at `began`, of the given kind: the markers
  // written before it whose answer it may end (or be) are heard.
  void Hear(int kind, Stamp began);
  // Owes again what GiveUp held: a later write or marker may end the messages that held it.
  void OweHeld();
  void Add(const Owed& entry);
  // Takes the entries up to `last`, and it, off what is owed.
  void Settle(std::deque<Owed>::iterator last);
  // One identity line, of the oldest entry if it was written before `began`.
  void CountLine(Stamp began);
  [[nodiscard]] bool OwedBefore(Stamp began) const noexcept { return !owed.empty() && owed.front().seq < began; }

  std::string identity;
  // Where the readings of what the session has written stand.
  MessageReadings::State readings;
  std::deque<Owed> owed;  // in the order written
  Stamp next = 1;
  // After a response was dropped part-way while something written before it was owed: when the
  // oldest dropped response began, until the next identity answer (0: none).
  Stamp restBegan = 0;
  bool plainOnly = false;  // the identity holds a ";": no joined shape is told
  int searchKind = 0;      // the kind of the running search's marker
  // The owed markers that no response has been heard for: no response that may end their answer
  // has begun since they were sent. Only these count towards kMarkerKinds: an instrument that
  // answers every marker is not stalled, however many markers are owed because their answers
  // settled the caller's entries in their place. In the order sent; the rest of what is owed is
  // the caller's, or heard markers.
  std::deque<Owed> unheard;
  // The identity lines the caller's entries still bring, held ones included.
  std::size_t callerLines = 0;
  // The caller's entries of messages held open at GiveUp, to be owed again (in the order written).
  std::deque<Owed> held;
  // The first stamp of the window open now: the entries written since every reading last stood at
  // a message's start (a message held open lies in it).
  Stamp windowBegan = 0;
};

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
