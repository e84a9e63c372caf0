#pragma once

// Block forms of the element rules for floating values into integers (ScalarCast.h): blocks of
// N values (a multiple of 16) converted with the processor's own conversions, giving exactly
// what the element rules give for every value, NaN, the infinities and values out of range
// included.
//
// - Into int8_t to int32_t: the int32_t truncation of whole vectors (cvttps2dq, cvttpd2dq answer
//   exactly as truncateToInt32: the truncated value where it fits, otherwise 0x80000000), then
//   the low bits of each lane.
// - Into uint32_t: the split truncation (2^31 taken off before truncating from 2^31 on, and its
//   bit set again after), which is the element rule's low 32 bits of the int64_t truncation for
//   every value in [-2^31, 2^32). Only a value outside that range, NaN included, can truncate to
//   0x80000000, and only -2^31 and the values just below it inside; a block with such a lane is
//   converted again by the element rule.
// - Into int64_t and uint64_t: one conversion per value into 64 bits (cvttsd2si, cvttss2si; the
//   baseline instruction set has no packed one), whose answer outside [-2^63, 2^63), NaN
//   included, is the minimum, as truncateToInt64's; into uint64_t two at a time, with the
//   range test of both in one vector instead of a branch.
// Without SSE2 (for the 64-bit targets, without x86-64) the element rules run one by one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/convert/detail/ScalarCast.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::Lumo::Internal::Detail {

#if defined(__SSE2__)
// The int32_t truncations of four values.
inline __m128i truncate4(const float* values) { return _mm_cvttps_epi32(_mm_loadu_ps(values)); }
inline __m128i truncate4(const double* values) {
  return _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_loadu_pd(values)), _mm_cvttpd_epi32(_mm_loadu_pd(values + 2)));
}

// Stores 16 int32_t values (four vectors), each of which fits Q, as Q: with the saturating
// packs, which keep every value that fits; uint16_t values are moved onto int16_t's range
// around the signed pack.
template <class Q>
inline void storeFitting(const __m128i (&values)[4], Q* out) {
  if constexpr (sizeof(Q) == 4) {
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), values[k]);
  } else {
    __m128i halves[2];
    for (int k = 0; k < 2; ++k) {
      if constexpr (std::is_same_v<Q, uint16_t>) {
        const __m128i bias = _mm_set1_epi32(32768);
        halves[k] = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(values[2 * k], bias), _mm_sub_epi32(values[2 * k + 1], bias)),
                                  _mm_set1_epi16(INT16_MIN));
      } else {
        halves[k] = _mm_packs_epi32(values[2 * k], values[2 * k + 1]);
      }
    }
    if constexpr (sizeof(Q) == 2) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), halves[0]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), halves[1]);
    } else if constexpr (std::is_signed_v<Q>) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi16(halves[0], halves[1]));
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(halves[0], halves[1]));
    }
  }
}

#endif

// How a block is stored: through the caches, or streamed past them (non-temporal stores, to a
// 16-byte aligned target).
enum class Store { Cached, Streamed };

#if defined(__SSE2__)
template <Store store>
inline void store16(void* out, __m128i value) {
  if constexpr (store == Store::Streamed) {
    _mm_stream_si128(static_cast<__m128i*>(out), value);
  } else {
    _mm_storeu_si128(static_cast<__m128i*>(out), value);
  }
}

// Stores the low bits of 16 int32_t values as Q, as the integer cast does. The bits of a
// signed and an unsigned Q are the same: into 16 bits the values are sign-extended from their
// low 16 bits and packed with the signed saturating pack, which then keeps them; into 8 bits
// they are masked to their low 8 bits and packed with the packs, which keep 0 to 255.
template <class Q, Store store = Store::Cached>
inline void storeLowBits(const __m128i (&values)[4], Q* out) {
  if constexpr (sizeof(Q) == 4) {
    for (int k = 0; k < 4; ++k) store16<store>(out + 4 * k, values[k]);
  } else if constexpr (sizeof(Q) == 2) {
    __m128i low[4];
    for (int k = 0; k < 4; ++k) low[k] = _mm_srai_epi32(_mm_slli_epi32(values[k], 16), 16);
    store16<store>(out, _mm_packs_epi32(low[0], low[1]));
    store16<store>(out + 8, _mm_packs_epi32(low[2], low[3]));
  } else {
    __m128i low[4];
    for (int k = 0; k < 4; ++k) low[k] = _mm_and_si128(values[k], _mm_set1_epi32(0xFF));
    store16<store>(out, _mm_packus_epi16(_mm_packs_epi32(low[0], low[1]), _mm_packs_epi32(low[2], low[3])));
  }
}

// The uint32_t split truncation of four values: `truncated` holds the int32_t truncations of
// the values, less 2^31 from 2^31 on, `stored` the same with that bit set again. comesBack()
// tells per value (bits 0 to 3) whether it lies in (-1, 2^32) and converts back equal.
template <FloatingScalar F>
struct SplitTruncation;

template <>
struct SplitTruncation<float> {
  explicit SplitTruncation(const float* source) : values(_mm_loadu_ps(source)) {
    const __m128 twoTo31 = _mm_set1_ps(2147483648.0f);
    const __m128 high = _mm_cmpge_ps(values, twoTo31);
    shift = _mm_and_ps(high, twoTo31);
    truncated = _mm_cvttps_epi32(_mm_sub_ps(values, shift));
    stored = _mm_xor_si128(truncated, _mm_and_si128(_mm_castps_si128(high), _mm_set1_epi32(INT32_MIN)));
  }
  int comesBack() const {
    const __m128 back = _mm_add_ps(_mm_cvtepi32_ps(truncated), shift);
    return _mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(back, values), _mm_cmpgt_ps(values, _mm_set1_ps(-1.0f))));
  }

  __m128 values;
  __m128 shift;
  __m128i truncated;
  __m128i stored;
};

template <>
struct SplitTruncation<double> {
  explicit SplitTruncation(const double* source) : low(_mm_loadu_pd(source)), high(_mm_loadu_pd(source + 2)) {
    const __m128d twoTo31 = _mm_set1_pd(2147483648.0);
    const __m128d lowIsHigh = _mm_cmpge_pd(low, twoTo31);
    const __m128d highIsHigh = _mm_cmpge_pd(high, twoTo31);
    lowShift = _mm_and_pd(lowIsHigh, twoTo31);
    highShift = _mm_and_pd(highIsHigh, twoTo31);
    truncated = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_sub_pd(low, lowShift)),
                                   _mm_cvttpd_epi32(_mm_sub_pd(high, highShift)));
    // The 64-bit masks packed into 32-bit lanes, as the truncations are.
    const __m128i shifted = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castpd_ps(lowIsHigh), _mm_castpd_ps(highIsHigh), _MM_SHUFFLE(2, 0, 2, 0)));
    stored = _mm_xor_si128(truncated, _mm_and_si128(shifted, _mm_set1_epi32(INT32_MIN)));
  }
  int comesBack() const {
    const __m128d minusOne = _mm_set1_pd(-1.0);
    const __m128d lowBack = _mm_add_pd(_mm_cvtepi32_pd(truncated), lowShift);
    const __m128d highBack = _mm_add_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(truncated, truncated)), highShift);
    return _mm_movemask_pd(_mm_and_pd(_mm_cmpeq_pd(lowBack, low), _mm_cmpgt_pd(low, minusOne))) |
           (_mm_movemask_pd(_mm_and_pd(_mm_cmpeq_pd(highBack, high), _mm_cmpgt_pd(high, minusOne))) << 2);
  }

  __m128d low;
  __m128d high;
  __m128d lowShift;
  __m128d highShift;
  __m128i truncated;
  __m128i stored;
};
#endif

#if defined(__SSE2__) && defined(__x86_64__)
inline constexpr bool kHasTruncate64 = true;

// The truncation into int64_t: truncateToInt64's rule.
inline int64_t truncate64(double value) { return _mm_cvttsd_si64(_mm_set_sd(value)); }
inline int64_t truncate64(float value) { return _mm_cvttss_si64(_mm_set_ss(value)); }

// truncateToUint64's rule for two values, without a branch: from 2^63 on (never NaN), 2^63 is
// taken off before the truncation and its bit set after. That bit is set already where the
// truncation fails (from 2^64 on), whose minimum is the rule's 2^63.
inline __m128i truncateToUint64Pair(const double* values) {
  const __m128d twoTo63 = _mm_set1_pd(9223372036854775808.0);
  const __m128d pair = _mm_loadu_pd(values);
  const __m128d high = _mm_cmpge_pd(pair, twoTo63);
  const __m128d shifted = _mm_sub_pd(pair, _mm_and_pd(high, twoTo63));
  const __m128i truncated = _mm_set_epi64x(_mm_cvttsd_si64(_mm_unpackhi_pd(shifted, shifted)), _mm_cvttsd_si64(shifted));
  return _mm_or_si128(truncated, _mm_and_si128(_mm_castpd_si128(high), _mm_set1_epi64x(INT64_MIN)));
}
inline __m128i truncateToUint64Pair(const float* values) {
  const __m128 twoTo63 = _mm_set1_ps(9223372036854775808.0f);
  const __m128 pair = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values)));
  const __m128 high = _mm_cmpge_ps(pair, twoTo63);
  const __m128 shifted = _mm_sub_ps(pair, _mm_and_ps(high, twoTo63));
  const __m128i truncated =
      _mm_set_epi64x(_mm_cvttss_si64(_mm_shuffle_ps(shifted, shifted, _MM_SHUFFLE(1, 1, 1, 1))), _mm_cvttss_si64(shifted));
  // The two 32-bit masks widened to 64 bits.
  const __m128i highLanes = _mm_unpacklo_epi32(_mm_castps_si128(high), _mm_castps_si128(high));
  return _mm_or_si128(truncated, _mm_and_si128(highLanes, _mm_set1_epi64x(INT64_MIN)));
}
#else
inline constexpr bool kHasTruncate64 = false;
#endif

// target[j] = ScalarCast<F, Q>::Call(source[j]) for the N values of a block; streamed only
// into the targets reached through the int32_t truncation.
template <std::size_t N, FloatingScalar F, IntegerScalar Q, Store store = Store::Cached>
inline void truncateBlock(const F* source, Q* target) {
  static_assert(N % 16 == 0);
#if defined(__SSE2__)
  if constexpr (truncatesThroughInt32<F, Q>) {
    for (std::size_t j = 0; j < N; j += 16) {
      __m128i truncated[4];
      for (std::size_t k = 0; k < 4; ++k) truncated[k] = truncate4(source + j + 4 * k);
      storeLowBits<Q, store>(truncated, target + j);
    }
    return;
  } else if constexpr (std::is_same_v<Q, uint32_t>) {
    for (std::size_t j = 0; j < N; j += 16) {
      __m128i stored[4];
      __m128i outside = _mm_setzero_si128();
      for (std::size_t k = 0; k < 4; ++k) {
        const SplitTruncation<F> four(source + j + 4 * k);
        stored[k] = four.stored;
        outside = _mm_or_si128(outside, _mm_cmpeq_epi32(four.truncated, _mm_set1_epi32(INT32_MIN)));
      }
      storeFitting(stored, target + j);
      if (_mm_movemask_epi8(outside) != 0) {
        for (std::size_t i = j; i < j + 16; ++i) target[i] = ScalarCast<F, Q>::Call(source[i]);
      }
    }
    return;
  }
#endif
  if constexpr (kHasTruncate64 && std::is_same_v<Q, int64_t>) {
    for (std::size_t j = 0; j < N; ++j) target[j] = truncate64(source[j]);
  } else if constexpr (kHasTruncate64 && std::is_same_v<Q, uint64_t>) {
    for (std::size_t j = 0; j < N; j += 2) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + j), truncateToUint64Pair(source + j));
    }
  } else {
    for (std::size_t j = 0; j < N; ++j) target[j] = ScalarCast<F, Q>::Call(source[j]);
  }
}

// Results of floating values in 8- and 16-bit integers are streamed past the caches from
// kStreamedTargetBytes on. Such a result is a quarter to an eighth of what is read, and stored
// through the caches each of its lines is first read from memory; streamed, the conversion ran
// 10-15% quicker from doubles at 10 M elements. A result this large is mostly written back to
// memory before its reader comes anyway.
template <class F, class Q>
inline constexpr bool streamsLargeResults = truncatesThroughInt32<F, Q> && sizeof(Q) <= 2;
inline constexpr std::size_t kStreamedTargetBytes = std::size_t{4} << 20;

// Converts a run of a streamsLargeResults pair up to its last whole block, with the element
// rules up to the target's first 16-byte boundary and streamed blocks from there, and returns
// how many values it converted: none where the target's elements are not aligned for their
// type, or without SSE2.
template <FloatingScalar F, IntegerScalar Q>
  requires streamsLargeResults<F, Q>
inline std::size_t truncateStreamed(const F* source, Q* target, std::size_t count) {
#if defined(__SSE2__)
  const auto address = reinterpret_cast<std::uintptr_t>(target);
  if (address % sizeof(Q) != 0) return 0;
  std::size_t i = std::min(count, (16 - address % 16) % 16 / sizeof(Q));
  for (std::size_t j = 0; j < i; ++j) target[j] = ScalarCast<F, Q>::Call(source[j]);
  for (; i + 16 <= count; i += 16) truncateBlock<16, F, Q, Store::Streamed>(source + i, target + i);
  _mm_sfence();  // the streamed stores are ordered before every later store
  return i;
#else
  (void)source;
  (void)target;
  (void)count;
  return 0;
#endif
}

}  // namespace Morvane::Lumo::Internal::Detail
