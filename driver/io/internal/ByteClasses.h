#pragma once

// The bytes of program messages by class, 64 at a time, as bit masks (bit i: the byte at i):
// separators (";" and the newline), white space (every byte up to 0x20 but the newline), header
// bytes other than "?" (letters, digits, "_", ":", "*"), and "?". Runs of classes are followed
// across masks by carried additions, so that a scan over megabytes of data (a waveform's) costs
// the same whatever its bytes, "?" on every byte or on none.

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
// The same, 32 bytes at a time.
__attribute__((target("avx2"), noinline)) inline Masks ClassifyAvx2(const char* p) noexcept {
  Masks m;
  const __m256i semicolon = _mm256_set1_epi8(';');
  const __m256i newline = _mm256_set1_epi8('\n');
  const __m256i space = _mm256_set1_epi8(0x20);
  const __m256i query = _mm256_set1_epi8('?');
  const __m256i lowerBit = _mm256_set1_epi8(0x20);
  const __m256i a = _mm256_set1_epi8('a');
  const __m256i z = _mm256_set1_epi8('z');
  const __m256i zero = _mm256_set1_epi8('0');
  const __m256i colon = _mm256_set1_epi8(':');
  const __m256i underscore = _mm256_set1_epi8('_');
  const __m256i star = _mm256_set1_epi8('*');
  for (int part = 0; part < 2; ++part) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * part));
    const __m256i isNewline = _mm256_cmpeq_epi8(x, newline);
    const __m256i separator = _mm256_or_si256(_mm256_cmpeq_epi8(x, semicolon), isNewline);
    const __m256i white = _mm256_andnot_si256(isNewline, _mm256_cmpeq_epi8(_mm256_min_epu8(x, space), x));
    const __m256i lower = _mm256_or_si256(x, lowerBit);
    const __m256i letter = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(lower, a), lower),
                                            _mm256_cmpeq_epi8(_mm256_min_epu8(lower, z), lower));
    const __m256i digitOrColon =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(x, zero), x), _mm256_cmpeq_epi8(_mm256_min_epu8(x, colon), x));
    const __m256i header = _mm256_or_si256(_mm256_or_si256(letter, digitOrColon),
                                           _mm256_or_si256(_mm256_cmpeq_epi8(x, underscore), _mm256_cmpeq_epi8(x, star)));
    const unsigned shift = 32u * static_cast<unsigned>(part);
    m.separator |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(separator))) << shift;
    m.white |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(white))) << shift;
    m.header |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(header))) << shift;
    m.query |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, query))))
               << shift;
  }
  return m;
}

inline bool HasAvx2() noexcept {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}
#endif

using Classifier = Masks (*)(const char*) noexcept;

// The fastest classifier the processor allows, chosen at run time.
inline Classifier Classify() noexcept {
#if defined(ORVIX_CLASSES_AVX2)
  if (HasAvx2()) return &ClassifyAvx2;
#endif
  return &ClassifyPortable;
}

// Calls chunk(offset, masks, valid) for each 64 bytes of text[from, to), in order, until it
// returns false; `valid` has a bit for each byte that lies in the range (the last chunk is read
// from a copy, padded with NUL).
template <class Chunk>
void ForEachChunk(std::string_view text, std::size_t from, std::size_t to, Chunk&& chunk) {
  const Classifier classify = Classify();
  std::size_t base = from;
  for (; base + 64 <= to; base += 64)
    if (!chunk(base, classify(text.data() + base), ~std::uint64_t{0})) return;
  if (base == to) return;
  char padded[64] = {};
  std::memcpy(padded, text.data() + base, to - base);
  chunk(base, classify(padded), (std::uint64_t{1} << (to - base)) - 1);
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

// Calls found(position) for each "?" in text[from, to) that begins a query of the reading that
// splits at every ";" and newline: the first "?" of a header at a unit's start (after a separator,
// or at `from`, and white space). Which it is, is told by the bytes of its header, read back
// from it.
template <class Found>
void ForEachQueryStart(std::string_view text, std::size_t from, std::size_t to, Found&& found) {
  std::uint64_t separatorBefore = 1;  // `from` is a unit's start
  std::uint64_t whiteCarry = 0;
  std::uint64_t headerCarry = 0;
  ForEachChunk(text, from, to, [&](std::size_t base, const Masks& m, std::uint64_t valid) {
    const std::uint64_t starts = (m.separator << 1) | separatorBefore;
    separatorBefore = m.separator >> 63;
    const std::uint64_t afterWhite = Reach(starts, m.white, whiteCarry);
    const std::uint64_t afterHeader = Reach(afterWhite, m.header, headerCarry);
    for (std::uint64_t queries = afterHeader & m.query & valid; queries != 0; queries &= queries - 1)
      found(base + static_cast<std::size_t>(__builtin_ctzll(queries)));
    return true;
  });
}

// How many "?" in `text` may end an identity query's "*IDN?" (in any case; "?" among the first
// four bytes may end one the text before began), counted up to `most` + 1.
inline std::size_t CountIdentityEnds(std::string_view text, std::size_t most) noexcept {
  std::size_t count = 0;
  const std::size_t head = std::min<std::size_t>(4, text.size());
  for (std::size_t i = 0; i < head; ++i) count += text[i] == '?' ? 1 : 0;
  std::size_t at = head;
#if defined(__SSE2__)
  const __m128i query = _mm_set1_epi8('?');
  const __m128i lowerBit = _mm_set1_epi8(0x20);
  for (; at + 16 <= text.size() && count <= most; at += 16) {
    const char* p = text.data() + at;
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(last, query)));
    if (mask == 0) continue;
    const auto lowered = [&](int back) {
      return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - back)), lowerBit);
    };
    const __m128i star = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 4)), _mm_set1_epi8('*'));
    const __m128i i = _mm_cmpeq_epi8(lowered(3), _mm_set1_epi8('i'));
    const __m128i d = _mm_cmpeq_epi8(lowered(2), _mm_set1_epi8('d'));
    const __m128i n = _mm_cmpeq_epi8(lowered(1), _mm_set1_epi8('n'));
    mask &= static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(star, i), _mm_and_si128(d, n))));
    count += static_cast<std::size_t>(__builtin_popcount(mask));
  }
#endif
  for (; at < text.size() && count <= most; ++at) {
    if (text[at] != '?' || text[at - 4] != '*') continue;
    count += (text[at - 3] | 0x20) == 'i' && (text[at - 2] | 0x20) == 'd' && (text[at - 1] | 0x20) == 'n' ? 1 : 0;
  }
  return count;
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport::ByteClasses
