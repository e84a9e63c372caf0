#include "driver/io/internal/MessageReadings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>

#include "driver/io/detail/MessageSplit.h"
#include "driver/io/internal/ByteClasses.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace {

using State = MessageReadings::State;
using Open = MessageReadings::Open;
using Owing = MessageReadings::Owing;

// What the split reading is reading. In kHeader, kAfterHeader and kData the reading that takes
// the unit whole stands at the same place; from the unit's first string or block on (kSkip) the
// split reading is alone, and the other is an open reading.
enum LaneMode : std::uint8_t { kUnitStart, kHeader, kAfterHeader, kData, kSkip };

// What an open reading is reading: a string, a string's quote at the end of a write (doubled or
// closing, told by the next byte), a block, an indefinite-length block, the data after a string
// or block, or the span of blocks merged into one (data may begin anywhere in it).
enum OpenMode : std::uint8_t { kString, kStringQuote, kBlock, kIndefinite, kOpenData, kSpanning };

// Where a data element may start, as a strict parser sees the unit's data so far: at its start
// (after the header's white space or a ","), in text, in white space after text, after a string
// or block, or nowhere (the unit has gone wrong: up to its end, quotes and "#" are text).
enum Element : std::uint8_t { kStart, kText, kTextSpace, kAfter, kBroken };

constexpr std::uint8_t kAllVariants = 0b1111;
constexpr std::uint8_t kNewlineEndsString = 0b1010;  // variants 1 and 3
constexpr std::uint8_t kStrayOpens = 0b1100;         // variants 2 and 3

// Blocks of distinct ends an open reading may be in at once; beyond, the two nearest are merged
// into one that may end anywhere between, so that a write of many blocks takes bounded memory.
constexpr std::size_t kMostBlocks = 16;
// Blocks kept before they are merged down to kMostBlocks, and what a span over many block starts
// opens at a time.
constexpr std::size_t kBlocksBeforeMerge = 4 * kMostBlocks;
constexpr std::size_t kSpanOpenings = 16;
// Blocks begun in a long block's data (see Shadow) gathered before they are merged.
constexpr std::size_t kBlocksInShadow = 16 * kMostBlocks;

// Open readings begun between two newlines before those begun so far are followed and merged.
constexpr std::size_t kBornBeforeFollow = 4;

// A block with at least this much data still to come: its data is no program message to the
// readings that take its unit whole, and is followed only by the split reading (see Shadow).
constexpr std::uint64_t kLongBlock = 4096;

constexpr bool IsWhiteSpace(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20 && c != '\n'; }

constexpr bool IsHeaderByte(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '*' || c == '?';
}

constexpr char Upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The header begins as the common query does ("*IDN?", "*LRN?"), after one ":" at most.
bool HeaderBegins(const State& s, std::string_view query) noexcept {
  std::string_view kept(s.header, s.headerKept);
  if (!kept.empty() && kept.front() == ':') kept.remove_prefix(1);
  if (kept.size() < query.size()) return false;
  for (std::size_t i = 0; i < query.size(); ++i)
    if (Upper(kept[i]) != query[i]) return false;
  return true;
}

template <char... Bytes>
std::size_t FindAnyBytewise(std::string_view text, std::size_t at) noexcept {
  while (at < text.size() && ((text[at] != Bytes) && ...)) ++at;
  return at;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVIX_FIND_AVX2 1
// For a set of bytes, a table by low nibble of the high nibbles (as bits) that complete a byte
// of the set: a byte is in the set when its low nibble's entry holds its high nibble's bit. Exact
// for any set whose bytes lie below 0x80.
template <char... Bytes>
struct NibbleTables {
  static constexpr auto kLow = [] {
    std::array<std::uint8_t, 16> table{};
    ((table[static_cast<unsigned char>(Bytes) & 0x0F] |= static_cast<std::uint8_t>(1u << (static_cast<unsigned char>(Bytes) >> 4))), ...);
    return table;
  }();
  static_assert(((static_cast<unsigned char>(Bytes) < 0x80) && ...));
};

template <char... Bytes>
__attribute__((target("avx2"))) std::size_t FindAnyAvx2(std::string_view text, std::size_t at) noexcept {
  if constexpr (sizeof...(Bytes) >= 5) {
    // Many bytes: two table lookups per 32 bytes instead of one compare per byte of the set.
    constexpr auto& low = NibbleTables<Bytes...>::kLow;
    const __m128i lowTable = _mm_setr_epi8(
        static_cast<char>(low[0]), static_cast<char>(low[1]), static_cast<char>(low[2]), static_cast<char>(low[3]),
        static_cast<char>(low[4]), static_cast<char>(low[5]), static_cast<char>(low[6]), static_cast<char>(low[7]),
        static_cast<char>(low[8]), static_cast<char>(low[9]), static_cast<char>(low[10]), static_cast<char>(low[11]),
        static_cast<char>(low[12]), static_cast<char>(low[13]), static_cast<char>(low[14]), static_cast<char>(low[15]));
    const __m256i lows = _mm256_broadcastsi128_si256(lowTable);
    // The bit of each high nibble; none for 0x8-0xF, which no byte of the set has.
    const __m256i bits = _mm256_broadcastsi128_si256(_mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, static_cast<char>(-128), 0, 0,
                                                                   0, 0, 0, 0, 0, 0));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    for (; at + 32 <= text.size(); at += 32) {
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
      const __m256i lowBits = _mm256_shuffle_epi8(lows, _mm256_and_si256(block, nibble));
      const __m256i highBit = _mm256_shuffle_epi8(bits, _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble));
      const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(lowBits, highBit), _mm256_setzero_si256());
      if (const unsigned mask = ~static_cast<unsigned>(_mm256_movemask_epi8(none)); mask != 0)
        return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  } else {
    for (; at + 32 <= text.size(); at += 32) {
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
      __m256i found = _mm256_setzero_si256();
      ((found = _mm256_or_si256(found, _mm256_cmpeq_epi8(block, _mm256_set1_epi8(Bytes)))), ...);
      if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(found)); mask != 0)
        return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
  return FindAnyBytewise<Bytes...>(text, at);
}

bool HasAvx2() noexcept {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}
#endif

// The first of `Bytes` at or after `at`; text.size() when none. Many bytes at a time where the
// processor allows (32 with AVX2, chosen at run time, else 16 with SSE2), so that a long list of
// values costs little more than a look for one byte.
template <char... Bytes>
std::size_t FindAny(std::string_view text, std::size_t at) noexcept {
#if defined(ORVIX_FIND_AVX2)
  if (text.size() - at >= 64 && HasAvx2()) return FindAnyAvx2<Bytes...>(text, at);
#endif
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)))), ...);
    if (const int mask = _mm_movemask_epi8(found); mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  return FindAnyBytewise<Bytes...>(text, at);
}

// The bytes that end plain data or may start a string or block in it.
std::size_t FindDataSpecial(std::string_view text, std::size_t at) noexcept {
  return FindAny<';', '\n', '"', '\'', '#'>(text, at);
}

// The bytes that end a string's data or may: its quote and the newline.
std::size_t FindStringSpecial(std::string_view text, std::size_t at, char quote) noexcept {
  return quote == '"' ? FindAny<'"', '\n'>(text, at) : FindAny<'\'', '\n'>(text, at);
}

// What a "#" at `at` starts: an indefinite-length block ("#0"), a definite-length one whose header
// lies whole in the text, or nothing (text such as "#HFF").
struct BlockStart {
  enum { kNone, kIndefinite, kDefinite } kind = kNone;
  std::size_t dataStart = 0;
  std::size_t count = 0;
};

BlockStart BlockAt(std::string_view text, std::size_t at) noexcept {
  BlockStart block;
  if (at + 1 < text.size() && text[at + 1] == '0') {
    block.kind = BlockStart::kIndefinite;
    block.dataStart = at + 2;
  } else if (detail::definiteBlockHeader(text, at, block.dataStart, block.count)) {
    block.kind = BlockStart::kDefinite;
  }
  return block;
}

// A strict parser's view of where data elements may start, moved over plain data.
Element AdvanceElement(Element e, std::string_view data) noexcept {
  for (const char c : data) {
    if (e == kBroken) break;
    if (IsWhiteSpace(c)) {
      if (e == kText) e = kTextSpace;
    } else if (c == ',') {
      e = e == kStart ? kBroken : kStart;  // an empty element is a fault
    } else {
      e = e == kStart || e == kText ? kText : kBroken;  // text after white space or an element
    }
  }
  return e;
}

// An open reading as it begins with the quote or "#" at `at` (a "#" that starts a block), for
// the given variants, and where it goes on.
std::pair<Open, std::size_t> Opening(std::string_view text, std::size_t at, const BlockStart& block,
                                     std::uint8_t variants) noexcept {
  Open open;
  open.variants = variants;
  if (text[at] != '#') {
    open.mode = kString;
    open.quote = text[at];
    return {open, at + 1};
  }
  if (block.kind == BlockStart::kIndefinite) {
    open.mode = kIndefinite;
  } else {
    open.mode = kBlock;
    open.left = block.count;
  }
  return {open, block.dataStart};
}

// Blocks that may end anywhere from `first` to `last` bytes on, for those readings.
struct BlockEnds {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint8_t variants = 0;
  bool asks = false;
  bool inherited = false;
};

// Keeps at most `most` (2 or more) of `blocks`: where there are more, they are taken in the order
// of their ends and cut into `most` runs at the widest gaps between one run's last end and the
// next block's first; each run is one block that may end anywhere from its first end to its
// last, for the readings of all of them. O(n log n) for n blocks, so that blocks merged as they
// come cost little however many a write begins.
void MergeBlockEnds(std::vector<BlockEnds>& blocks, std::size_t most) {
  if (blocks.size() <= most) return;
  const auto byEnds = [](const BlockEnds& a, const BlockEnds& b) {
    return std::pair(a.first, a.last) < std::pair(b.first, b.last);
  };
  // Blocks come mostly in the order of their ends (runs kept before, in order, then those begun
  // since, in the order they begin): only what is out of order is sorted, then merged in.
  const auto ordered = std::is_sorted_until(blocks.begin(), blocks.end(), byEnds);
  if (ordered != blocks.end()) {
    std::sort(ordered, blocks.end(), byEnds);
    std::inplace_merge(blocks.begin(), ordered, blocks.end(), byEnds);
  }
  struct Gap {
    std::uint64_t width;  // 0 where the next block's ends begin before the last end so far
    std::size_t after;
  };
  std::vector<Gap> gaps;
  gaps.reserve(blocks.size() - 1);
  std::uint64_t reach = 0;
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    reach = std::max(reach, blocks[i].last);
    gaps.push_back({blocks[i + 1].first > reach ? blocks[i + 1].first - reach : 0, i});
  }
  const auto wider = [](const Gap& a, const Gap& b) { return a.width != b.width ? a.width > b.width : a.after < b.after; };
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(most - 2), gaps.end(), wider);
  std::vector<bool> cut(blocks.size(), false);
  for (std::size_t g = 0; g + 1 < most; ++g) cut[gaps[g].after] = true;
  std::size_t runs = 0;  // merged in place: run r is blocks[r]
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i == 0 || cut[i - 1]) {
      blocks[runs++] = blocks[i];
      continue;
    }
    BlockEnds& run = blocks[runs - 1];
    run.last = std::max(run.last, blocks[i].last);
    run.variants |= blocks[i].variants;
    run.asks = run.asks || blocks[i].asks;
    run.inherited = run.inherited || blocks[i].inherited;
  }
  blocks.resize(runs);
}

Open BlockOf(const BlockEnds& ends) noexcept {
  Open o;
  o.mode = kBlock;
  o.left = ends.first;
  o.span = ends.last - ends.first;
  o.variants = ends.variants;
  o.asks = ends.asks;
  return o;
}

// Keeps at most kMostBlocks of the blocks among `opens` (`inherited` goes along with them).
void KeepFewBlocks(std::vector<Open>& opens, std::vector<bool>& inherited) {
  if (std::count_if(opens.begin(), opens.end(), [](const Open& o) { return o.mode == kBlock; }) <=
      static_cast<std::ptrdiff_t>(kMostBlocks))
    return;
  std::vector<BlockEnds> blocks;
  std::vector<Open> kept;
  std::vector<bool> keptInherited;
  for (std::size_t i = 0; i < opens.size(); ++i) {
    const Open& o = opens[i];
    if (o.mode == kBlock) {
      blocks.push_back({o.left, o.left + o.span, o.variants, o.asks, inherited[i]});
    } else {
      kept.push_back(o);
      keptInherited.push_back(inherited[i]);
    }
  }
  MergeBlockEnds(blocks, kMostBlocks);
  for (const BlockEnds& ends : blocks) {
    kept.push_back(BlockOf(ends));
    keptInherited.push_back(ends.inherited);
  }
  opens = std::move(kept);
  inherited = std::move(keptInherited);
}

// Reads one write for every reading.
class Reader {
 public:
  Reader(State& state, std::string_view text, MessageReadings::Result& result, std::size_t limit) noexcept
      : s(state), text(text), lane(text), result(result), limit(limit) {}

  void Run() {
    inherited.assign(s.opens.size(), true);
    // A reading in data when the write begins goes on with the message begun before it.
    result.completes = std::any_of(s.opens.begin(), s.opens.end(), [](const Open& o) { return o.mode == kOpenData; });
    result.ends = std::any_of(s.opens.begin(), s.opens.end(), [](const Open& o) { return o.mode == kOpenData && o.asks; });
    std::size_t at = Shadow(0);
    while (at < text.size() && !result.over) {
      bool messageEnded = false;
      at = Lane(at, messageEnded);
      // The open readings are moved along at each newline, and in between once a few have begun
      // (they are then merged where alike, so that their number stays small) or a long block.
      const bool longBlock = !born.empty() && born.back().first.mode == kBlock && born.back().first.left >= kLongBlock;
      if (!messageEnded && !longBlock && born.size() < kBornBeforeFollow && at < text.size()) continue;
      Follow(at);
      // A newline at which no open reading is left: every reading stands at a message's start.
      if (messageEnded && s.opens.empty()) NewWindow();
      at = Shadow(at);
    }
    if (result.over) return;
    // What the split reading's open message holds is owed now: it may be answered before the
    // message ends. While some reading's message goes on, any later query may follow the
    // identity queries owed so far.
    const bool windowOpen = !s.opens.empty() || s.mode != kUnitStart || s.unowed > 0 || s.queries > 0;
    if (s.unowed > 0) {
      s.among = true;
      result.owing.push_back({s.most, true, s.unowed});
      s.unowed = 0;
    }
    if (windowOpen) MarkAmong();
  }

 private:
  // --- The split reading, and the reading that takes the unit whole while it is at its side ---

  // Reads from `at` through the next ";" or newline (or to the end of the write); where it stopped.
  std::size_t Lane(std::size_t at, bool& messageEnded) {
    for (;;) {
      if (at == lane.size()) {
        if (s.mode == kData) s.element = AdvanceElement(static_cast<Element>(s.element), text.substr(scanned));
        return at;
      }
      switch (s.mode) {
        case kUnitStart: {
          // A unit with no "?", quote or "#" asks nothing and opens nothing (in a long block's
          // shadow, with no "?"): it is passed over to its end without being read.
          if (const std::size_t next = shadowed ? FindAny<';', '\n', '?'>(lane, at) : FindAny<';', '\n', '?', '"', '\'', '#'>(lane, at);
              next < lane.size() && (text[next] == ';' || text[next] == '\n'))
            return EndUnit(next, messageEnded);
          if (IsWhiteSpace(text[at])) {
            at = ByteClasses::SkipWhite(lane, at);  // at once: a long run is not looked through again
            break;
          }
          const char c = text[at];
          if (c == '\n' || c == ';') return EndUnit(at, messageEnded);
          if (IsHeaderByte(c)) {
            s.mode = kHeader;
          } else {
            EnterData(kBroken, at);  // no header: the unit has gone wrong at its first byte
            if (shadowed) s.mode = kSkip;
          }
          break;
        }
        case kHeader:
          at = Header(at);
          if (at == lane.size()) return at;  // the header goes on in the next write
          if (text[at] == ';' || text[at] == '\n') return EndUnit(at, messageEnded);
          if (shadowed) {
            s.mode = kSkip;  // what follows the header opens nothing that is followed here
          } else if (IsWhiteSpace(text[at])) {
            ++at;
            s.mode = kAfterHeader;
          } else {
            EnterData(kBroken, at);  // a byte run straight into the header
          }
          break;
        case kAfterHeader:
          at = ByteClasses::SkipWhite(lane, at);
          if (at == lane.size()) return at;
          if (text[at] == ';' || text[at] == '\n') return EndUnit(at, messageEnded);
          EnterData(kStart, at);
          break;
        case kData: {
          const std::size_t special = FindDataSpecial(lane, at);
          if (special == lane.size()) {
            at = special;
            break;
          }
          const char c = text[special];
          if (c == ';' || c == '\n') {
            s.element = kStart;
            return EndUnit(special, messageEnded);
          }
          const BlockStart block = c == '#' ? BlockAt(text, special) : BlockStart{BlockStart::kDefinite};
          if (c == '#' && block.kind == BlockStart::kNone) {
            at = special + 1;  // text, such as "#HFF"
            break;
          }
          // A string or block: where a strict parser sees a data element start, every reading
          // that takes the unit whole opens it; elsewhere only a lenient one, and a strict one
          // has found the unit in error and skips it as the split reading does.
          const Element e = AdvanceElement(static_cast<Element>(s.element), text.substr(scanned, special - scanned));
          const std::uint8_t variants = e == kStart ? kAllVariants : kStrayOpens;
          born.push_back(Opening(text, special, block, variants));
          born.back().first.asks = Asking();
          s.mode = kSkip;
          s.element = kStart;
          at = special + 1;
          break;
        }
        default: {
          const std::size_t end = FindAny<';', '\n'>(lane, at);
          if (end == lane.size()) return end;
          return EndUnit(end, messageEnded);
        }
      }
    }
  }

  // Header bytes from `at`; where they end. A header that holds a "?" is a query whatever follows,
  // and whether it is the identity query is known: it is counted at once, also when it goes on
  // in the next write.
  std::size_t Header(std::size_t at) {
    bool query = false;
    const std::size_t end = ByteClasses::SkipHeader(lane, at, query);
    for (; at < end && s.headerKept < MessageReadings::kHeaderKept; ++at) s.header[s.headerKept++] = text[at];
    at = end;
    s.headerQuery = s.headerQuery || query;
    if (s.headerQuery && !s.headerCounted) {
      s.headerCounted = true;
      Query(HeaderBegins(s, "*IDN?"), HeaderBegins(s, "*LRN?"));
    }
    return at;
  }

  // Whether a reading begun here asks: the split reading's message, or a reading open now, holds
  // an identity query (it may be the message of the one begun).
  [[nodiscard]] bool Asking() const noexcept {
    return s.messageAsks || std::any_of(s.opens.begin(), s.opens.end(), [](const Open& o) { return o.asks; }) ||
           std::any_of(born.begin(), born.end(), [](const auto& b) { return b.first.asks; });
  }

  // A query unit of the split reading.
  void Query(bool identity, bool learn) {
    if (identity) {
      // Its joined answer may hold every query before it since every reading stood at a
      // message's start, any number of units after a learn query.
      s.most = std::max(s.most, s.learn ? MessageReadings::kAnyShape : s.queries);
      ++s.unowed;
      s.identity = true;
      s.messageAsks = true;
      if (++found > limit) result.over = true;
    } else if (s.identity) {
      MarkAmong();  // a query after an identity query: its line may come before another unit
    }
    s.learn = s.learn || learn;
    if (s.queries < MessageReadings::kAnyShape) ++s.queries;
  }

  // The identity queries owed since the window began may be answered with their identity line
  // before another unit.
  void MarkAmong() noexcept {
    for (std::size_t i = amongFrom; i < result.owing.size(); ++i) result.owing[i].among = true;
    amongFrom = result.owing.size();
    if (s.unowed > 0) s.among = true;
  }

  void EnterData(Element element, std::size_t at) noexcept {
    s.mode = kData;
    s.element = element;
    scanned = at;
  }

  // The ";" or newline at `at` ends the unit; a newline also the message.
  std::size_t EndUnit(std::size_t at, bool& messageEnded) {
    s.mode = kUnitStart;
    s.element = kStart;
    s.headerKept = 0;
    std::fill(std::begin(s.header), std::end(s.header), '\0');
    s.headerQuery = s.headerCounted = false;
    if (text[at] == '\n') {
      messageEnded = true;
      EndSplitMessage();
      s.messageAsks = false;
    }
    return at + 1;
  }

  // The split reading's message ends: what its identity queries owe.
  void EndSplitMessage() {
    if (s.unowed > 0) result.owing.push_back({s.most, s.among, s.unowed});
    s.unowed = s.most = 0;
    s.among = false;
  }

  void NewWindow() noexcept {
    s.queries = 0;
    s.learn = s.identity = false;
    amongFrom = result.owing.size();
    result.windowFrom = result.owing.size();
  }

  // --- A long block's shadow ---

  // While a reading is inside a long block (a waveform's data), the bytes are program messages
  // only to the readings that rejected the block's unit: the split reading, and those that take
  // some unit of the data whole. The split reading reads them as ever (every identity query is
  // owed); the others are not followed byte by byte through megabytes of data: where the block
  // ends (or the write does) they are stood for by every state they may then be in: inside a
  // string of each quote the data holds, inside each block whose header the data holds and that
  // goes on past it, inside an indefinite-length block begun after the data's last newline, and in
  // data in any state. Inside the block no newline sees every reading at a message's start
  // anyway. Returns where the shadow ends (`at` when no long block is open).
  std::size_t Shadow(std::size_t at) {
    if (at == text.size()) return at;
    const auto longest = std::max_element(s.opens.begin(), s.opens.end(), [](const Open& a, const Open& b) {
      return (a.mode == kBlock ? a.left : 0) < (b.mode == kBlock ? b.left : 0);
    });
    if (longest == s.opens.end() || longest->mode != kBlock || longest->left < kLongBlock) return at;
    const std::size_t end = longest->left < text.size() - at ? at + static_cast<std::size_t>(longest->left) : text.size();
    const std::size_t length = end - at;
    const std::string_view data = text.substr(0, end);
    const bool askedBefore = Asking();
    const std::size_t foundBefore = found;

    // The split reading alone: first to the end of the unit it stands in (the reading that takes
    // that unit whole is stood for below), then over the units that end in the shadow, then into
    // the one the shadow ends in.
    if (s.mode == kAfterHeader || s.mode == kData) s.mode = kSkip;
    shadowed = true;
    lane = data;
    bool messageEnded = false;
    std::size_t from = at;
    while (s.mode != kUnitStart && from < end && !result.over) from = Lane(from, messageEnded);
    const std::size_t unitsFrom = from;

    // The units that end in the shadow, read from their "?" alone: a unit asks when its first
    // "?" lies in its header at the unit's start, found by the classes of the bytes before it
    // (ByteClasses), and its header is read back from there. The split reading's messages matter
    // only where identity queries are owed: one ends at a newline between such a query and the
    // next query.
    const std::size_t unitsEnd = LastSeparator(unitsFrom, end);
    const auto newlineIn = [&](std::size_t from, std::size_t to) {
      return from < to && std::memchr(text.data() + from, '\n', to - from) != nullptr;
    };
    std::size_t owedSince = unitsFrom;  // after the last identity query owed in the open message
    std::size_t askedSince = unitsFrom;  // after the last identity query of the split reading's message
    ByteClasses::ForEachQueryStart(text, unitsFrom, unitsEnd, [&](std::size_t pos) {
      if (result.over) return;
      const std::size_t header = ByteClasses::HeaderRunStart(text, unitsFrom, pos);
      if (s.unowed > 0 && newlineIn(owedSince, header)) EndSplitMessage();
      s.headerKept = static_cast<std::uint8_t>(std::min(MessageReadings::kHeaderKept, pos + 1 - header));
      std::copy_n(text.data() + header, s.headerKept, s.header);
      const bool identity = HeaderBegins(s, "*IDN?");
      Query(identity, HeaderBegins(s, "*LRN?"));
      s.headerKept = 0;
      std::fill(std::begin(s.header), std::end(s.header), '\0');
      if (s.unowed > 0) owedSince = pos;
      if (identity) askedSince = pos;
    });
    if (s.unowed > 0 && newlineIn(owedSince, unitsEnd)) EndSplitMessage();
    if (s.messageAsks && newlineIn(askedSince, unitsEnd)) s.messageAsks = false;
    for (std::size_t tail = unitsEnd; tail < end && !result.over;) tail = Lane(tail, messageEnded);
    lane = text;
    shadowed = false;

    // What the readings that take units whole may open in the data: strings of each quote it
    // holds, blocks whose header it holds, and that go on past it (kept few: see KeepFewBlocks),
    // an indefinite-length block begun after its last newline. They ask when a reading asked
    // before the data or the data holds an identity query.
    const bool asks = askedBefore || found > foundBefore;
    bool quotes[2] = {std::memchr(text.data() + at, '\'', length) != nullptr,
                      std::memchr(text.data() + at, '"', length) != nullptr};
    const bool quoted[2] = {quotes[0], quotes[1]};
    const void* newline = ::memrchr(text.data() + at, '\n', length);
    const std::size_t lastNewline =
        newline == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(newline) - text.data());
    std::size_t lastIndefinite = std::string_view::npos;
    std::vector<BlockEnds> begun;
    for (const char* hash = static_cast<const char*>(std::memchr(text.data() + at, '#', length)); hash != nullptr;
         hash = static_cast<const char*>(std::memchr(hash + 1, '#', static_cast<std::size_t>(text.data() + end - (hash + 1))))) {
      const std::size_t pos = static_cast<std::size_t>(hash - text.data());
      const BlockStart block = BlockAt(text, pos);
      if (block.kind == BlockStart::kIndefinite) {
        lastIndefinite = pos;
      } else if (block.kind == BlockStart::kDefinite && block.dataStart + block.count > end) {
        // A header that runs past the shadow counts as data.
        const std::uint64_t left = block.dataStart + block.count - end;
        begun.push_back({left, left, kAllVariants, asks, false});
        if (begun.size() == kBlocksInShadow) MergeBlockEnds(begun, kMostBlocks);
      }
    }

    // The readings open now: the long block goes on; the others go on as they are, or are stood
    // for where the shadow ends by every state the data lets them be in.
    bool anyInherited = false;
    bool indefinite = lastIndefinite != std::string_view::npos &&
                      (lastNewline == std::string_view::npos || lastIndefinite > lastNewline);
    std::vector<Open> kept;
    std::vector<bool> keptInherited;
    const std::size_t longIndex = static_cast<std::size_t>(longest - s.opens.begin());
    for (std::size_t i = 0; i < s.opens.size(); ++i) {
      Open o = s.opens[i];
      anyInherited = anyInherited || inherited[i];
      if (i == longIndex) {
        o.left -= length;
      } else if ((o.mode == kBlock || o.mode == kSpanning) && o.left > length) {
        o.left -= length;
      } else {
        // It is stood for below, or may end anywhere from here on.
        const bool asked = inherited[i] && o.asks;
        if (o.mode == kString || o.mode == kStringQuote) {
          const int kind = o.quote == '"' ? 1 : 0;
          // Its quote, or for some instruments a newline, may end it.
          if (asked && (quoted[kind] || o.mode == kStringQuote ||
                        ((o.variants & kNewlineEndsString) != 0 && lastNewline != std::string_view::npos)))
            result.ends = true;
          quotes[kind] = true;
          continue;
        }
        if (o.mode == kIndefinite) {
          if (asked && lastNewline != std::string_view::npos) result.ends = true;
          indefinite = indefinite || lastNewline == std::string_view::npos;
          continue;
        }
        // It comes back to data, or may, in the shadow: what it began with may end a message
        // begun before the write.
        if (asked) result.ends = true;
        if (o.mode == kBlock && o.left + o.span > length) {
          o.span = o.left + o.span - length;
          o.left = 0;
        } else {
          if (inherited[i]) result.completes = true;
          continue;
        }
      }
      kept.push_back(o);
      keptInherited.push_back(inherited[i]);
    }
    MergeBlockEnds(begun, kMostBlocks);
    for (const BlockEnds& ends : begun) {
      kept.push_back(BlockOf(ends));
      keptInherited.push_back(anyInherited);
    }
    const auto add = [&](std::uint8_t mode, std::uint8_t element, char quote) {
      Open o;
      o.mode = mode;
      o.element = element;
      o.quote = quote;
      o.variants = kAllVariants;
      o.asks = asks;
      kept.push_back(o);
      keptInherited.push_back(anyInherited);
    };
    if (quotes[0]) add(kString, 0, '\'');
    if (quotes[1]) add(kString, 0, '"');
    if (indefinite) add(kIndefinite, 0, 0);
    // In data, in any state: after a block that ended where the shadow does, or in a unit the
    // shadow ends in (not when its last byte ended a unit, since data ends there).
    add(kOpenData, kAfter, 0);
    if (text[end - 1] != ';' && text[end - 1] != '\n')
      for (const Element e : {kStart, kText, kTextSpace}) add(kOpenData, e, 0);
    s.opens = std::move(kept);
    inherited = std::move(keptInherited);
    followed = end;
    Follow(end);  // merged where alike; the long block comes back to data if it ends here
    return end;
  }

  // Past the last ";" or newline in [from, end), or `from` when none: where the units that end
  // in it end.
  std::size_t LastSeparator(std::size_t from, std::size_t end) const noexcept {
    const void* newline = ::memrchr(text.data() + from, '\n', end - from);
    const void* semicolon = ::memrchr(text.data() + from, ';', end - from);
    const char* last = std::max(static_cast<const char*>(newline), static_cast<const char*>(semicolon));
    return last == nullptr ? from : static_cast<std::size_t>(last - text.data()) + 1;
  }

  // --- The open readings ---

  // Moves every open reading, those followed so far from where they were left and those begun
  // since from where they began, up to `to`; drops those back at a unit's start and merges those
  // alike.
  void Follow(std::size_t to) {
    const std::size_t from = followed;
    followed = to;
    if (s.opens.empty() && born.empty()) return;
    const std::string_view segment = text.substr(0, to);
    work.clear();
    for (std::size_t i = 0; i < s.opens.size(); ++i) work.push_back({s.opens[i], from, inherited[i]});
    for (const auto& [open, at] : born) work.push_back({open, at, false});
    born.clear();
    s.opens.clear();
    inherited.clear();
    while (!work.empty()) {
      Walk walk = work.back();
      work.pop_back();
      if (!Step(walk, segment)) continue;
      // Alike but for their variants and whether they ask: one reading for all of them.
      const auto alike = std::find_if(s.opens.begin(), s.opens.end(), [&](const Open& o) {
        Open other = o;
        other.variants = walk.open.variants;
        other.asks = walk.open.asks;
        return other == walk.open;
      });
      if (alike != s.opens.end()) {
        alike->variants |= walk.open.variants;
        alike->asks = alike->asks || walk.open.asks;
        const auto index = static_cast<std::size_t>(alike - s.opens.begin());
        inherited[index] = inherited[index] || walk.inherited;
        continue;
      }
      s.opens.push_back(walk.open);
      inherited.push_back(walk.inherited);
      // Many blocks of distinct ends (a span over many block headers): merged as they come, so
      // that the look for alike ones stays short.
      if (walk.open.mode == kBlock && s.opens.size() > kBlocksBeforeMerge) KeepFewBlocks(s.opens, inherited);
    }
    MergeBlocks();
  }

  struct Walk {
    Open open;
    std::size_t at;
    bool inherited;  // begun before the write, or in one that was
  };

  void Back(Walk& walk) noexcept {
    if (walk.inherited) result.completes = true;
    Ended(walk);
  }

  // The reading comes back to data or ends its message: a message that it held open since
  // before the write, with an identity query in it, may be answered now.
  void Ended(const Walk& walk) noexcept {
    if (walk.inherited && walk.open.asks) result.ends = true;
  }

  // The reading is one with the split reading from `at` on, in the same message: should the split
  // reading not have ended that message by the end of `segment`, its message asks as this one's
  // does. Returns false: the reading is no longer followed apart.
  bool Rejoin(const Walk& walk, std::string_view segment, std::size_t at) noexcept {
    Ended(walk);
    if (walk.open.asks && std::memchr(segment.data() + at, '\n', segment.size() - at) == nullptr) s.messageAsks = true;
    return false;
  }

  // Moves one open reading to the end of `segment`; whether it is still open there. Readings it
  // begins go to `work`.
  bool Step(Walk& walk, std::string_view segment) {
    Open& o = walk.open;
    std::size_t& at = walk.at;
    for (;;) {
      if (at >= segment.size() && o.mode != kBlock && o.mode != kSpanning) return true;
      switch (o.mode) {
        case kString: {
          const std::size_t special = FindStringSpecial(segment, at, o.quote);
          if (special == segment.size()) {
            at = special;
            return true;
          }
          if (segment[special] == '\n') {
            if ((o.variants & kNewlineEndsString) != 0) Ended(walk);
            o.variants &= static_cast<std::uint8_t>(~kNewlineEndsString);  // there the message ends
            if (o.variants == 0) return false;
            at = special + 1;
            break;
          }
          at = special + 1;
          if (at == text.size()) {
            o.mode = kStringQuote;  // doubled or closing: the next write tells
            return true;
          }
          if (text[at] == o.quote) {
            ++at;
            break;
          }
          ToData(walk, kAfter);
          break;
        }
        case kStringQuote:
          if (segment[at] == o.quote) {
            o.mode = kString;
            ++at;
          } else {
            ToData(walk, kAfter);
          }
          break;
        case kBlock: {
          const std::uint64_t available = segment.size() - at;
          if (o.left > available) {
            o.left -= available;
            at = segment.size();
            return true;
          }
          at += static_cast<std::size_t>(o.left);
          if (o.span == 0) {
            ToData(walk, kAfter);
          } else {
            o.mode = kSpanning;
            o.left = o.span;
            o.span = 0;
            Back(walk);
          }
          break;
        }
        case kSpanning:
          return Span(walk, segment);
        case kIndefinite: {
          const void* newline = std::memchr(segment.data() + at, '\n', segment.size() - at);
          if (newline == nullptr) {
            at = segment.size();
            return true;
          }
          Ended(walk);
          return false;  // the newline ends the block and its message
        }
        default: {
          std::size_t scan = at;
          for (;;) {
            const std::size_t special = FindDataSpecial(segment, scan);
            if (special == segment.size()) {
              o.element = AdvanceElement(static_cast<Element>(o.element), segment.substr(at));
              at = special;
              return true;
            }
            const char c = segment[special];
            if (c == '\n') {
              Ended(walk);
              return false;  // the message ends: at its start, one with the split reading
            }
            if (c == ';') return Rejoin(walk, segment, special);
            const BlockStart block = c == '#' ? BlockAt(text, special) : BlockStart{BlockStart::kDefinite};
            if (c == '#' && block.kind == BlockStart::kNone) {
              scan = special + 1;
              continue;
            }
            const Element e = AdvanceElement(static_cast<Element>(o.element), segment.substr(at, special - at));
            // Where no data element starts a strict parser has the unit in error and skips it, as
            // the split reading does.
            if (e != kStart) o.variants &= kStrayOpens;
            if (o.variants == 0) return Rejoin(walk, segment, special);
            const bool asks = o.asks;
            std::tie(o, at) = Opening(text, special, block, o.variants);
            o.asks = asks;
            break;
          }
          break;
        }
      }
    }
  }

  void ToData(Walk& walk, Element element) noexcept {
    walk.open.mode = kOpenData;
    walk.open.element = element;
    walk.open.quote = 0;
    Back(walk);
  }

  // Merged blocks, one of which ends somewhere in the next `left` bytes: data may begin anywhere
  // there. Every quote or block start in the span may open a string or block, and past it data
  // may go on in any state.
  bool Span(Walk& walk, std::string_view segment) {
    Open& o = walk.open;
    const std::size_t spanEnd = o.left < segment.size() - walk.at ? walk.at + static_cast<std::size_t>(o.left)
                                                                   : segment.size();
    const std::string_view span = segment.substr(0, spanEnd);
    // What each quote or block start opens, a few at a time: the rest of the span goes on after
    // them (work is taken from its back), so that the readings begun stay few however many the
    // span holds.
    std::array<Walk, kSpanOpenings> openings;
    std::size_t count = 0;
    for (std::size_t at = FindAny<'"', '\'', '#'>(span, walk.at); at < span.size();
         at = FindAny<'"', '\'', '#'>(span, at + 1)) {
      const BlockStart block = span[at] == '#' ? BlockAt(text, at) : BlockStart{BlockStart::kDefinite};
      if (span[at] == '#' && block.kind == BlockStart::kNone) continue;
      if (count == openings.size()) {
        Walk rest = walk;
        rest.open.left -= at - walk.at;
        rest.at = at;
        work.push_back(rest);
        work.insert(work.end(), openings.begin(), openings.end());
        return false;
      }
      auto [open, from] = Opening(text, at, block, o.variants);
      open.asks = o.asks;
      openings[count++] = {open, from, walk.inherited};
    }
    work.insert(work.end(), openings.begin(), openings.begin() + static_cast<std::ptrdiff_t>(count));
    if (spanEnd == segment.size() && o.left >= segment.size() - walk.at) {
      o.left -= segment.size() - walk.at;
      walk.at = segment.size();
      if (o.left > 0) return true;
    }
    for (const Element e : {kStart, kText, kTextSpace, kAfter}) {
      Open data;
      data.mode = kOpenData;
      data.element = e;
      data.variants = o.variants;
      data.asks = o.asks;
      work.push_back({data, spanEnd, walk.inherited});
    }
    return false;
  }

  // Spans of merged blocks, all begun by now, are one: data may begin anywhere within the
  // longest. Then at most kMostBlocks blocks are kept.
  void MergeBlocks() {
    if (s.opens.size() <= 1) return;
    const auto first = std::find_if(s.opens.begin(), s.opens.end(), [](const Open& o) { return o.mode == kSpanning; });
    for (auto o = first == s.opens.end() ? first : first + 1; o != s.opens.end();) {
      if (o->mode != kSpanning) {
        ++o;
        continue;
      }
      first->left = std::max(first->left, o->left);
      first->variants |= o->variants;
      first->asks = first->asks || o->asks;
      const auto index = static_cast<std::size_t>(o - s.opens.begin());
      const auto firstIndex = static_cast<std::size_t>(first - s.opens.begin());
      inherited[firstIndex] = inherited[firstIndex] || inherited[index];
      inherited.erase(inherited.begin() + static_cast<std::ptrdiff_t>(index));
      o = s.opens.erase(o);
    }
    KeepFewBlocks(s.opens, inherited);
  }

  State& s;
  const std::string_view text;
  std::string_view lane;  // what the split reading reads: the write, or up to the end of a long block's shadow
  bool shadowed = false;
  MessageReadings::Result& result;
  const std::size_t limit;
  std::size_t found = 0;      // identity queries
  std::size_t scanned = 0;    // the lane's view of where data elements may start is up to date to here
  std::size_t amongFrom = 0;  // the first entry owed since the window began not yet marked
  std::size_t followed = 0;   // the open readings are followed up to here
  std::vector<std::pair<Open, std::size_t>> born;  // open readings begun since the last step, and where
  std::vector<bool> inherited;                     // per open reading: begun before the write, or in one that was
  std::vector<Walk> work;
};

}  // namespace

MessageReadings::Result MessageReadings::Read(const State& from, std::string_view write, State& to, std::size_t limit) {
  Result result;
  to = from;
  Reader(to, write, result, limit).Run();
  return result;
}

bool MessageReadings::HoldsAsking(const State& state) noexcept {
  return std::any_of(state.opens.begin(), state.opens.end(), [](const Open& o) { return o.asks; });
}

std::size_t MessageReadings::MostIdentityQueries(std::string_view write, std::size_t most) noexcept {
  return ByteClasses::CountIdentityEnds(write, most);
}

bool MessageReadings::Matters(const State& state, std::string_view write) noexcept {
  if (!AtRest(state)) return !write.empty();
  if (write.empty()) return false;
  if (write.back() != '\n') return true;  // the message goes on in the next write
  return FindAny<'?', '"', '\'', '#'>(write, 0) < write.size();
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
