#include "driver/io/MessageReadings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "driver/io/detail/MessageSplit.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace {

using State = MessageReadings::State;
using Owing = MessageReadings::Owing;

enum Mode : std::uint8_t { kUnitStart, kHeader, kAfterHeader, kData, kString, kBlock, kIndefinite };

// Where a data element may start, as a strict parser sees the unit's data so far: at its start
// (after the header's white space or a ","), in text, in white space after text, after a string
// or block, or nowhere (the unit has gone wrong: up to its end, quotes and "#" are text).
enum Element : std::uint8_t { kStart, kText, kTextSpace, kAfter, kBroken };

constexpr bool IsWhiteSpace(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20 && c != '\n'; }

constexpr bool IsHeaderByte(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '*' || c == '?';
}

constexpr char Upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The header begins as an identity query does: "*IDN?", after one ":" at most.
bool IsIdentityHeader(const State& s) noexcept {
  constexpr std::string_view kIdentity = "*IDN?";
  std::string_view kept(s.header, s.headerKept);
  if (!kept.empty() && kept.front() == ':') kept.remove_prefix(1);
  if (kept.size() < kIdentity.size()) return false;
  for (std::size_t i = 0; i < kIdentity.size(); ++i)
    if (Upper(kept[i]) != kIdentity[i]) return false;
  return true;
}

template <char... Bytes>
std::size_t FindAnyBytewise(std::string_view text, std::size_t at) noexcept {
  while (at < text.size() && ((text[at] != Bytes) && ...)) ++at;
  return at;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVIX_FIND_AVX2 1
template <char... Bytes>
__attribute__((target("avx2"))) std::size_t FindAnyAvx2(std::string_view text, std::size_t at) noexcept {
  for (; at + 32 <= text.size(); at += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
    __m256i found = _mm256_setzero_si256();
    ((found = _mm256_or_si256(found, _mm256_cmpeq_epi8(block, _mm256_set1_epi8(Bytes)))), ...);
    if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(found)); mask != 0)
      return at + static_cast<std::size_t>(__builtin_ctz(mask));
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

// One reading of one write.
class Reader {
 public:
  Reader(int reading, State& state, std::string_view text, Owing& owing) noexcept
      : newlineEndsString((reading & 1) != 0), strayOpens((reading & 2) != 0), s(state), text(text), owing(owing) {}

  // Reads the write; whether it met a place where readings part.
  bool Run() {
    while (at < text.size()) {
      switch (s.mode) {
        case kUnitStart: UnitStart(); break;
        case kHeader: Header(); break;
        case kAfterHeader: AfterHeader(); break;
        case kData: Data(); break;
        case kString: String(); break;
        case kBlock: Block(); break;
        default: Indefinite(); break;
      }
    }
    if (s.mode == kData) Advance(text.size());  // the unit goes on in the next write
    // What the open message holds so far is owed now: it may be answered before the message ends.
    if (s.unowed > 0) {
      owing.push_back({s.lastIdentity, true, s.unowed});
      s.unowed = 0;
    }
    return parts;
  }

 private:
  // Whatever the unit left behind is cleared, so that readings at a unit's start compare equal.
  void EndUnit() noexcept {
    s.mode = kUnitStart;
    s.element = kStart;
    s.quote = 0;
    s.headerKept = 0;
    std::fill(std::begin(s.header), std::end(s.header), '\0');
    s.headerQuery = s.headerCounted = false;
  }

  void EndMessage() {
    if (s.unowed > 0) owing.push_back({s.lastIdentity, s.queryAfterIdentity, s.unowed});
    s.queries = s.unowed = 0;
    s.lastIdentity = -1;
    s.queryAfterIdentity = false;
    EndUnit();
  }

  void EnterData(Element element) noexcept {
    s.mode = kData;
    s.element = element;
    scanned = at;
  }

  void UnitStart() {
    const char c = text[at];
    if (c == '\n') {
      ++at;
      EndMessage();
    } else if (c == ';' || IsWhiteSpace(c)) {
      ++at;  // white space, or an empty unit
    } else if (IsHeaderByte(c)) {
      s.mode = kHeader;
    } else {
      EnterData(kBroken);  // no header: the unit has gone wrong at its first byte
    }
  }

  void Header() {
    for (; at < text.size() && IsHeaderByte(text[at]); ++at) {
      if (s.headerKept < MessageReadings::kHeaderKept) s.header[s.headerKept++] = text[at];
      s.headerQuery = s.headerQuery || text[at] == '?';
    }
    // A header that holds a "?" is a query whatever follows, and whether it is the identity query
    // is known: it is counted at once, also when it goes on in the next write.
    if (s.headerQuery && !s.headerCounted) {
      s.headerCounted = true;
      if (IsIdentityHeader(s)) {
        ++s.unowed;
        s.lastIdentity = s.queries;
      } else if (s.lastIdentity >= 0) {
        s.queryAfterIdentity = true;
      }
      ++s.queries;
    }
    if (at == text.size()) return;  // the header goes on in the next write
    const char c = text[at];
    if (c == ';') {
      ++at;
      EndUnit();
    } else if (c == '\n') {
      ++at;
      EndMessage();
    } else if (IsWhiteSpace(c)) {
      ++at;
      s.mode = kAfterHeader;
    } else {
      EnterData(kBroken);  // a byte run straight into the header
    }
  }

  void AfterHeader() {
    while (at < text.size() && IsWhiteSpace(text[at])) ++at;
    if (at == text.size()) return;
    if (text[at] == ';') {
      ++at;
      EndUnit();
    } else if (text[at] == '\n') {
      ++at;
      EndMessage();
    } else {
      EnterData(kStart);
    }
  }

  // Moves the strict parser's view of where elements may start over the plain data up to `end`.
  void Advance(std::size_t end) noexcept {
    Element e = static_cast<Element>(s.element);
    for (; scanned < end && e != kBroken; ++scanned) {
      const char c = text[scanned];
      if (IsWhiteSpace(c)) {
        if (e == kText) e = kTextSpace;
      } else if (c == ',') {
        e = e == kStart ? kBroken : kStart;  // an empty element is a fault
      } else {
        e = e == kStart || e == kText ? kText : kBroken;  // text after white space or an element
      }
    }
    scanned = end;
    s.element = e;
  }

  // A quote or "#" that opens a string or block: where a strict parser sees a data element start,
  // it does in every reading; elsewhere only in a lenient one.
  bool Opens() noexcept {
    Advance(at);
    if (s.element == kStart) return true;
    parts = true;
    if (strayOpens) return true;
    s.element = kBroken;
    return false;
  }

  void Data() {
    for (;;) {
      at = FindDataSpecial(text, at);
      if (at == text.size()) return;
      const char c = text[at];
      if (c == ';' || c == '\n') {
        ++at;
        if (c == ';') {
          EndUnit();
        } else {
          EndMessage();
        }
        return;
      }
      if (c == '#') {
        const BlockStart block = BlockAt(text, at);
        if (block.kind == BlockStart::kNone) {
          ++at;  // text, such as "#HFF"; the strict view sees it when it next advances
          continue;
        }
        if (!Opens()) {
          scanned = ++at;
          continue;
        }
        at = block.dataStart;
        if (block.kind == BlockStart::kIndefinite) {
          s.mode = kIndefinite;
        } else {
          s.mode = kBlock;
          s.blockLeft = block.count;
        }
        return;
      }
      if (!Opens()) {
        scanned = ++at;
        continue;
      }
      s.mode = kString;
      s.quote = c;
      ++at;
      return;
    }
  }

  // A string: the same quote doubled stands for one, alone it closes the string. A newline in it
  // is its data, or ends the message.
  void String() {
    for (;;) {
      const void* quote = std::memchr(text.data() + at, s.quote, text.size() - at);
      const std::size_t end = quote != nullptr ? static_cast<std::size_t>(static_cast<const char*>(quote) - text.data())
                                               : text.size();
      if (const void* newline = std::memchr(text.data() + at, '\n', end - at); newline != nullptr) {
        parts = true;
        if (newlineEndsString) {
          at = static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
          EndMessage();
          return;
        }
      }
      if (quote == nullptr) {
        at = text.size();  // the string goes on in the next write
        return;
      }
      at = end + 1;
      if (at < text.size() && text[at] == s.quote) {
        ++at;
        continue;
      }
      EnterData(kAfter);
      return;
    }
  }

  void Block() noexcept {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(s.blockLeft, text.size() - at));
    at += take;
    s.blockLeft -= take;
    if (s.blockLeft == 0) EnterData(kAfter);
  }

  void Indefinite() {
    const void* newline = std::memchr(text.data() + at, '\n', text.size() - at);
    if (newline == nullptr) {
      at = text.size();
      return;
    }
    at = static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
    EndMessage();
  }

  const bool newlineEndsString;
  const bool strayOpens;
  State& s;
  const std::string_view text;
  Owing& owing;
  std::size_t at = 0;
  std::size_t scanned = 0;  // the strict view of the data is up to date to here
  bool parts = false;
};

}  // namespace

MessageReadings::Owing MessageReadings::Read(const States& from, std::string_view write, States& to) {
  Owing owing;
  to[0] = from[0];
  const bool parts = Reader(0, to[0], write, owing).Run();
  if (!parts && std::all_of(from.begin() + 1, from.end(), [&](const State& s) { return s == from[0]; })) {
    std::fill(to.begin() + 1, to.end(), to[0]);
    return owing;
  }
  for (int reading = 1; reading < kReadings; ++reading) {
    Owing other;
    to[reading] = from[reading];
    Reader(reading, to[reading], write, other).Run();
    if (other.size() > owing.size()) owing.resize(other.size());
    for (std::size_t i = 0; i < other.size(); ++i) {
      owing[i].most = std::max(owing[i].most, other[i].most);
      owing[i].among = owing[i].among || other[i].among;
      owing[i].count = std::max(owing[i].count, other[i].count);
    }
  }
  return owing;
}

bool MessageReadings::Matters(std::string_view write) noexcept {
  if (write.empty()) return false;
  if (write.back() != '\n') return true;  // the message goes on in the next write
  return FindAny<'?', '"', '\'', '#'>(write, 0) < write.size();
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
