#pragma once

// The bytes of program messages by class, 64 at a time, as bit masks (bit i: the byte at i):
// separators (";" and the newline), white space (every byte up to 0x20 but the newline), header
// bytes other than "?" (letters, digits, "_", ":", "*"), and "?". Runs of classes are followed
// across masks by carried additions, so that the scan itself over megabytes of data (a waveform's)
// costs the same whatever its bytes, "?" on every byte or on none. What its callers do with each
// query it finds comes on top (see ForEachQueryStart).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORVIX_CLASSES_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::OstrelLibraries::ScpiIoSupport::ByteClasses {

struct Masks {
  std::uint64_t separator = 0;
  std::uint64_t white = 0;
  std::uint64_t header = 0;  // header bytes but "?"
  std::uint64_t query = 0;   // "?"
  bool operator==(const Masks&) const = default;
};

constexpr bool IsWhite(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20 && c != '\n'; }

constexpr bool IsHeaderButQuery(char c) noexcept {
  const char lower = static_cast<char>(c | 0x20);
  return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= ':') || c == '_' || c == '*';
}

// The classes of the 64 bytes at `p`.
inline Masks ClassifyPortable(const char* p) noexcept {
  Masks m;
#if defined(__SSE2__)
  const __m128i semicolon = _mm_set1_epi8(';');
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i query = _mm_set1_epi8('?');
  const __m128i lowerBit = _mm_set1_epi8(0x20);
  const __m128i a = _mm_set1_epi8('a');
  const __m128i z = _mm_set1_epi8('z');
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i colon = _mm_set1_epi8(':');
  const __m128i underscore = _mm_set1_epi8('_');
  const __m128i star = _mm_set1_epi8('*');
  for (int part = 0; part < 4; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i isNewline = _mm_cmpeq_epi8(x, newline);
    const __m128i separator = _mm_or_si128(_mm_cmpeq_epi8(x, semicolon), isNewline);
    // Unsigned comparisons by the unsigned minimum and maximum: x <= 0x20, a <= x <= z.
    const __m128i white = _mm_andnot_si128(isNewline, _mm_cmpeq_epi8(_mm_min_epu8(x, space), x));
    const __m128i lower = _mm_or_si128(x, lowerBit);
    const __m128i letter =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(lower, a), lower), _mm_cmpeq_epi8(_mm_min_epu8(lower, z), lower));
    const __m128i digitOrColon =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, zero), x), _mm_cmpeq_epi8(_mm_min_epu8(x, colon), x));
    const __m128i header = _mm_or_si128(_mm_or_si128(letter, digitOrColon),
                                        _mm_or_si128(_mm_cmpeq_epi8(x, underscore), _mm_cmpeq_epi8(x, star)));
    const unsigned shift = 16u * static_cast<unsigned>(part);
    m.separator |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(separator))) << shift;
    m.white |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(white))) << shift;
    m.header |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(header))) << shift;
    m.query |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, query)))) << shift;
  }
#else
  for (int i = 0; i < 64; ++i) {
    const char c = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == ';' || c == '\n') m.separator |= bit;
    if (IsWhite(c)) m.white |= bit;
    if (IsHeaderButQuery(c)) m.header |= bit;
    if (c == '?') m.query |= bit;
  }
#endif
  return m;
}

#if defined(ORVIX_CLASSES_AVX2)
// Whether the processor has AVX2, for the code compiled for it (chosen at run time).
inline bool HasAvx2() noexcept {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

#define ORVIX_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Unsigned v <= most, by the unsigned minimum.
ORVIX_AVX2 __m256i AtMostAvx2(__m256i v, char most) noexcept {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(most)), v);
}

ORVIX_AVX2 std::uint64_t BitsAvx2(__m256i v) noexcept {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v)));
}

// The classes of 32 bytes, as the low 32 bits of each mask.
ORVIX_AVX2 Masks Classify32Avx2(const char* p) noexcept {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i isNewline = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\n'));
  const __m256i separator = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(';')), isNewline);
  const __m256i white = _mm256_andnot_si256(isNewline, AtMostAvx2(x, 0x20));
  // x - 'a' <= 25 for a letter of either case (the lower-case bit set), x - '0' <= 10 for a digit
  // or ":".
  const __m256i letter =
      AtMostAvx2(_mm256_sub_epi8(_mm256_or_si256(x, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a')), 'z' - 'a');
  const __m256i digitOrColon = AtMostAvx2(_mm256_sub_epi8(x, _mm256_set1_epi8('0')), ':' - '0');
  const __m256i header =
      _mm256_or_si256(_mm256_or_si256(letter, digitOrColon),
                      _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('_')), _mm256_cmpeq_epi8(x, _mm256_set1_epi8('*'))));
  return {BitsAvx2(separator), BitsAvx2(white), BitsAvx2(header), BitsAvx2(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('?')))};
}

// The classes of 64 bytes, 32 at a time: inlined only into code that runs where the processor
// has AVX2.
ORVIX_AVX2 Masks ClassifyAvx2(const char* p) noexcept {
  const Masks low = Classify32Avx2(p);
  const Masks high = Classify32Avx2(p + 32);
  return {low.separator | high.separator << 32, low.white | high.white << 32, low.header | high.header << 32,
          low.query | high.query << 32};
}
#undef ORVIX_AVX2

#endif

// Calls chunk(offset, masks, valid) for each 64 bytes of text[from, to), in order, until it
// returns false; `valid` has a bit for each byte that lies in the range (the last chunk is read
// from a copy, padded with NUL). The loop is compiled once for each classifier, so that the
// classifier is inlined into it, and holds its own copy of `chunk`.
#define ORVIX_FOR_EACH_CHUNK(classify)                                         \
  std::size_t base = from;                                                     \
  for (; base + 64 <= to; base += 64)                                          \
    if (!chunk(base, classify(text.data() + base), ~std::uint64_t{0})) return; \
  if (base == to) return;                                                      \
  char padded[64] = {};                                                        \
  std::memcpy(padded, text.data() + base, to - base);                          \
  chunk(base, classify(padded), (std::uint64_t{1} << (to - base)) - 1);

template <class Chunk>
void ForEachChunkPortable(std::string_view text, std::size_t from, std::size_t to, Chunk chunk) {
  ORVIX_FOR_EACH_CHUNK(ClassifyPortable)
}

#if defined(ORVIX_CLASSES_AVX2)
template <class Chunk>
__attribute__((target("avx2"))) void ForEachChunkAvx2(std::string_view text, std::size_t from, std::size_t to,
                                                      Chunk chunk) {
  ORVIX_FOR_EACH_CHUNK(ClassifyAvx2)
}

#endif
#undef ORVIX_FOR_EACH_CHUNK

template <class Chunk>
void ForEachChunk(std::string_view text, std::size_t from, std::size_t to, Chunk&& chunk) {
#if defined(ORVIX_CLASSES_AVX2)
  if (HasAvx2()) {
    ForEachChunkAvx2(text, from, to, chunk);
    return;
  }
#endif
  ForEachChunkPortable(text, from, to, chunk);
}

// Runs are mostly short (a header, the space after it): their first bytes are looked at one by one.
constexpr std::size_t kShortRun = 16;

// The first byte at or after `at` that is not white space; text.size() when none.
inline std::size_t SkipWhite(std::string_view text, std::size_t at) {
  for (const std::size_t shortEnd = std::min(text.size(), at + kShortRun); at < shortEnd; ++at)
    if (!IsWhite(text[at])) return at;
  std::size_t found = text.size();
  ForEachChunk(text, at, text.size(), [&](std::size_t base, const Masks& m, std::uint64_t valid) {
    const std::uint64_t stop = ~m.white & valid;
    if (stop == 0) return true;
    found = base + static_cast<std::size_t>(__builtin_ctzll(stop));
    return false;
  });
  return found;
}

// The first byte at or after `at` that is no header byte; text.size() when none. `query`: whether a
// "?" lies before it.
inline std::size_t SkipHeader(std::string_view text, std::size_t at, bool& query) {
  for (const std::size_t shortEnd = std::min(text.size(), at + kShortRun); at < shortEnd; ++at) {
    if (text[at] == '?') {
      query = true;
    } else if (!IsHeaderButQuery(text[at])) {
      return at;
    }
  }
  std::size_t found = text.size();
  ForEachChunk(text, at, text.size(), [&](std::size_t base, const Masks& m, std::uint64_t valid) {
    const std::uint64_t stop = ~(m.header | m.query) & valid;
    const std::uint64_t before = stop == 0 ? valid : (stop & -stop) - 1;
    query = query || (m.query & before) != 0;
    if (stop == 0) return true;
    found = base + static_cast<std::size_t>(__builtin_ctzll(stop));
    return false;
  });
  return found;
}

// Positions of `from` onwards, carried from one mask to the next: those reached from a position of
// `starts` over bytes of `pass` alone (a start, and every byte after it in a run of `pass` bytes,
// and the one after the run). `carry`: the run goes on from the mask before (in and out).
inline std::uint64_t Reach(std::uint64_t starts, std::uint64_t pass, std::uint64_t& carry) noexcept {
  std::uint64_t sum = 0;
  const bool first = __builtin_add_overflow(starts & pass, pass, &sum);
  const bool second = __builtin_add_overflow(sum, carry, &sum);
  carry = first || second ? 1 : 0;
  return (sum ^ pass) | starts;
}

// Where the bytes before `at` (from `from` on) leave a unit's start: right after a separator (or
// at `from`), and white space after it; or a header's bytes after those. So that the scan by
// classes can begin anywhere: these are its carries there.
struct UnitStartBefore {
  bool separator = false;  // at `at` a unit may start
  bool white = false;      // white space before `at` follows one
  bool header = false;     // header bytes but "?" before `at` follow one, or white space after one
};

// Read back from `at` to `from`: the start of the run of header bytes but "?" that ends at `at`.
inline std::size_t HeaderRunStart(std::string_view text, std::size_t from, std::size_t at) noexcept {
  while (at > from && IsHeaderButQuery(text[at - 1])) --at;
  return at;
}

// Whether `at` follows a unit's start and white space alone: a separator, or `from`, before the
// run of white space that ends at `at`.
inline bool FollowsUnitStart(std::string_view text, std::size_t from, std::size_t at) noexcept {
  while (at > from && IsWhite(text[at - 1])) --at;
  return at == from || text[at - 1] == ';' || text[at - 1] == '\n';
}

inline UnitStartBefore UnitStartBeforeAt(std::string_view text, std::size_t from, std::size_t at) noexcept {
  UnitStartBefore before;
  before.separator = at == from || text[at - 1] == ';' || text[at - 1] == '\n';
  if (at > from && IsWhite(text[at - 1])) before.white = FollowsUnitStart(text, from, at);
  if (at > from && IsHeaderButQuery(text[at - 1]))
    before.header = FollowsUnitStart(text, from, HeaderRunStart(text, from, at));
  return before;
}

// Whether the "?" at `at` begins a query, read back byte by byte: its header bytes (no "?" among
// them), then white space, then a separator or `from`.
inline bool BeginsQuery(std::string_view text, std::size_t from, std::size_t at) noexcept {
  const std::size_t header = HeaderRunStart(text, from, at);
  if (header > from && text[header - 1] == '?') return false;  // not the header's first "?"
  return FollowsUnitStart(text, from, header);
}

// Where "?" lie this close together (kDenseCount within kDenseSpan bytes: random bytes, one "?"
// in 256, come so close about once in 10 MB), the bytes are classified, kSegment at a time, while
// at least half of their 64-byte chunks hold one; elsewhere each "?" is found by memchr and read
// back.
constexpr std::size_t kDenseCount = 8;
constexpr std::size_t kDenseSpan = 256;
constexpr std::size_t kSegment = 4096;

// Calls found(position) for each "?" in text[from, to) that begins a query of the reading that
// splits at every ";" and newline: the first "?" of a header at a unit's start (after a separator,
// or at `from`, and white space). Which it is, is told by the bytes of its header, read back
// from it. Each stretch of the text is looked at the cheaper way for what it holds: where "?"
// are few (random bytes hold one in 256) each is found and read back, where they are many (a
// float32 waveform holds one in 12, text may hold one in every few) the bytes are classified,
// so that finding them costs about the same for any data. Either way every byte before a "?" is
// read back at most once, so the look is linear in the text's size. What `found` does with each
// query comes on top: its unit's header is read back and counted, some 30 to 40 ns a query, so
// data dense in queries costs more per byte than other data (a setup script sent as block data,
// a query every 22 bytes: five to seven times random bytes, seven to ten times a waveform's
// samples; bench_step_tracker measures every kind).
template <class Found>
void ForEachQueryStart(std::string_view text, std::size_t from, std::size_t to, Found&& found) {
  std::size_t at = from;
  bool dense = false;
  bool carried = false;  // `before` holds the carries at `at`
  UnitStartBefore before;
  while (at < to) {
    if (!dense) {
      std::size_t recent[kDenseCount - 1] = {};  // the last "?" found, by their count modulo the size
      std::size_t seen = 0;
      for (const char* q = static_cast<const char*>(std::memchr(text.data() + at, '?', to - at)); q != nullptr;
           q = static_cast<const char*>(std::memchr(q + 1, '?', static_cast<std::size_t>(text.data() + to - (q + 1))))) {
        const auto pos = static_cast<std::size_t>(q - text.data());
        if (seen >= kDenseCount - 1 && pos - recent[seen % (kDenseCount - 1)] < kDenseSpan) {
          dense = true;
          at = pos;
          carried = false;
          break;
        }
        recent[seen++ % (kDenseCount - 1)] = pos;
        if (BeginsQuery(text, from, pos)) found(pos);
      }
      if (!dense) return;
    }
    const std::size_t end = std::min(to, at + kSegment);
    if (!carried) before = UnitStartBeforeAt(text, from, at);
    // What the chunks leave: the carries at `end`, and how many chunks hold a "?". The chunk
    // function's own copies (held by value) stay in registers, and are handed out at the last.
    struct Left {
      UnitStartBefore before;
      std::size_t asking = 0;
    } left;
    ForEachChunk(text, at, end,
                 [&found, &left, separatorBefore = std::uint64_t{before.separator},
                  whiteCarry = std::uint64_t{before.white}, headerCarry = std::uint64_t{before.header},
                  asking = std::size_t{0}, last = end - 1](std::size_t base, const Masks& m, std::uint64_t valid) mutable {
                   const std::uint64_t starts = (m.separator << 1) | separatorBefore;
                   separatorBefore = m.separator >> 63;
                   const std::uint64_t afterWhite = Reach(starts, m.white, whiteCarry);
                   const std::uint64_t afterHeader = Reach(afterWhite, m.header, headerCarry);
                   asking += (m.query & valid) != 0 ? 1 : 0;
                   for (std::uint64_t queries = afterHeader & m.query & valid; queries != 0; queries &= queries - 1)
                     found(base + static_cast<std::size_t>(__builtin_ctzll(queries)));
                   if (base + 64 > last) left = {{separatorBefore != 0, whiteCarry != 0, headerCarry != 0}, asking};
                   return true;
                 });
    before = left.before;
    dense = 2 * left.asking >= (end - at + 63) / 64;
    carried = end - at == kSegment;
    at = end;
  }
}

// The "?" among the 64 bytes at `p` with a "*" four bytes before (p - 4 must be readable): rare in
// any data but identity queries.
inline std::uint64_t StarQueriesPortable(const char* p) noexcept {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    const char* at = p + 16 * part;
    const __m128i query = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8('?'));
    const __m128i star = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 4)), _mm_set1_epi8('*'));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(query, star))))
            << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(p[i] == '?' && p[i - 4] == '*') << i;
#endif
  return mask;
}

#if defined(ORVIX_CLASSES_AVX2)
__attribute__((target("avx2"), always_inline)) inline std::uint64_t StarQueriesAvx2(const char* p) noexcept {
  std::uint64_t mask = 0;
  for (int part = 0; part < 2; ++part) {
    const char* at = p + 32 * part;
    const __m256i query =
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), _mm256_set1_epi8('?'));
    const __m256i star =
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 4)), _mm256_set1_epi8('*'));
    mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(query, star))))
            << (32 * part);
  }
  return mask;
}

#endif

// Whether the "?" at `q`, with a "*" four bytes before, ends "*IDN?" in any case.
inline bool EndsIdentity(const char* q) noexcept {
  return (q[-3] | 0x20) == 'i' && (q[-2] | 0x20) == 'd' && (q[-1] | 0x20) == 'n';
}

// Counts, from `at` on in steps of 64 bytes while 64 remain, the "?" that end "*IDN?" in any case,
// until the count passes `most`; `at` is left where the steps ended. At least 4 bytes lie before
// `at`.
#define ORVIX_COUNT_IDENTITY_ENDS(starQueries)                                                          \
  std::size_t count = 0;                                                                                \
  for (; at + 64 <= text.size() && count <= most; at += 64) {                                           \
    for (std::uint64_t mask = starQueries(text.data() + at); mask != 0; mask &= mask - 1) {             \
      count += EndsIdentity(text.data() + at + static_cast<std::size_t>(__builtin_ctzll(mask))) ? 1 : 0; \
    }                                                                                                   \
  }                                                                                                     \
  return count;

inline std::size_t CountIdentityEndsPortable(std::string_view text, std::size_t& at, std::size_t most) noexcept {
  ORVIX_COUNT_IDENTITY_ENDS(StarQueriesPortable)
}

#if defined(ORVIX_CLASSES_AVX2)
__attribute__((target("avx2"))) inline std::size_t CountIdentityEndsAvx2(std::string_view text, std::size_t& at,
                                                                         std::size_t most) noexcept {
  ORVIX_COUNT_IDENTITY_ENDS(StarQueriesAvx2)
}
#endif
#undef ORVIX_COUNT_IDENTITY_ENDS

// How many "?" in `text` may end an identity query's "*IDN?" (in any case; "?" among the first
// four bytes may end one the text before began); counting stops once it passes `most`.
inline std::size_t CountIdentityEnds(std::string_view text, std::size_t most) noexcept {
  std::size_t count = 0;
  const std::size_t head = std::min<std::size_t>(4, text.size());
  for (std::size_t i = 0; i < head; ++i) count += text[i] == '?' ? 1 : 0;
  std::size_t at = head;
  if (count <= most) {
#if defined(ORVIX_CLASSES_AVX2)
    count += HasAvx2() ? CountIdentityEndsAvx2(text, at, most - count) : CountIdentityEndsPortable(text, at, most - count);
#else
    count += CountIdentityEndsPortable(text, at, most - count);
#endif
  }
  for (; at < text.size() && count <= most; ++at) {
    if (text[at] == '?' && text[at - 4] == '*') count += EndsIdentity(text.data() + at) ? 1 : 0;
  }
  return count;
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport::ByteClasses
