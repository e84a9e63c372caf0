#pragma once

// Run forms of the Checked conversion of floating values into integers of up to 32 bits and of
// double into float: a run of N values converted and its round trip tested without branches, written so that g++ vectorises
// it on the baseline instruction set, or on SSE2 intrinsics where it does not. Loops over
// intrinsics are unrolled twice at most: fully unrolled, their masks spill. A run passes
// exactly when every one of its values comes back under the element rules, and then holds
// their values; a run that fails is left to the element rules by the caller.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/convert/detail/ScalarCast.h"
#include "core/convert/detail/TruncateBlocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::Lumo::Internal::Detail {

// Floating values into uint32_t: truncated through int64_t, whose low half is what the int32_t
// truncation gives below 2^31 and the int32_t truncation of value - 2^31, plus 2^31, from there
// up to 2^32. Only values in (-1, 2^32) can come back, and there both agree.
template <class P, class Q>
inline constexpr bool truncatesThroughSplitUint32 = FloatingScalar<P> && std::is_same_v<Q, uint32_t>;

// Rounding a double into float and widening it back: exact when the value comes back.
template <class P, class Q>
inline constexpr bool roundsFloating = FloatingScalar<P> && FloatingScalar<Q> && sizeof(Q) < sizeof(P);

// Pairs converted into a run buffer and tested there by convertRealRunTested.
template <class P, class Q>
inline constexpr bool hasRealRunTest =
    truncatesThroughInt32<P, Q> || truncatesThroughSplitUint32<P, Q> || roundsFloating<P, Q>;

// N floating values (a multiple of 16) of a truncatesThroughInt32 pair converted into Q,
// telling whether every one comes back: exactly when its int32_t truncation fits Q and
// converts back equal, as a truncation outside Q's range lies on the same side of it as the
// value. The values written are the element rules' when the run passes.
template <std::size_t N, FloatingScalar F, class Q>
  requires truncatesThroughInt32<F, Q>
inline bool truncateRunTested(const F* source, Q* run) {
  static_assert(N % 16 == 0);
  constexpr bool narrows = narrowsInteger<int32_t, Q>;
  constexpr LiftBits<uint32_t> range = PartRange<int32_t, Q>::bits();
#if defined(__SSE2__)
  __m128i lifted = _mm_setzero_si128();
  __m128i equal = _mm_set1_epi32(-1);
#pragma GCC unroll 1
  for (std::size_t j = 0; j < N; j += 16) {
    __m128i packed[4];
    for (std::size_t k = 0; k < 4; ++k) {
      const F* values = source + j + 4 * k;
      if constexpr (sizeof(F) == 4) {
        const __m128 four = _mm_loadu_ps(values);
        packed[k] = _mm_cvttps_epi32(four);
        equal = _mm_and_si128(equal, _mm_castps_si128(_mm_cmpeq_ps(_mm_cvtepi32_ps(packed[k]), four)));
      } else {
        const __m128d low = _mm_loadu_pd(values);
        const __m128d high = _mm_loadu_pd(values + 2);
        const __m128i truncatedLow = _mm_cvttpd_epi32(low);
        const __m128i truncatedHigh = _mm_cvttpd_epi32(high);
        packed[k] = _mm_unpacklo_epi64(truncatedLow, truncatedHigh);
        const __m128d backLow = _mm_cvtepi32_pd(truncatedLow);
        const __m128d backHigh = _mm_cvtepi32_pd(truncatedHigh);
        // Both halves' masks and-ed together: only the and of all of them counts.
        equal = _mm_and_si128(
            equal, _mm_castpd_si128(_mm_and_pd(_mm_cmpeq_pd(backLow, low), _mm_cmpeq_pd(backHigh, high))));
      }
      if constexpr (narrows) {
        lifted = _mm_or_si128(lifted,
                              _mm_add_epi32(packed[k], _mm_set1_epi32(int32_t(range.offset))));
      }
    }
    storeFitting(packed, run + j);
  }
  if constexpr (narrows) {
    const __m128i lost = _mm_and_si128(lifted, _mm_set1_epi32(int32_t(range.lost)));
    equal = _mm_and_si128(equal, _mm_cmpeq_epi32(lost, _mm_setzero_si128()));
  }
  return _mm_movemask_epi8(equal) == 0xFFFF;
#else
  bool comesBack = true;
  for (std::size_t j = 0; j < N; ++j) {
    const int32_t truncated = truncateToInt32(source[j]);
    run[j] = static_cast<Q>(truncated);
    if constexpr (narrows) comesBack &= PartRange<int32_t, Q>::lost(truncated) == 0;
    comesBack &= static_cast<F>(truncated) == source[j];
  }
  return comesBack;
#endif
}

#if !defined(__SSE2__)
// The element rules' loop, where the processor's block conversions are missing.
template <std::size_t N, RealScalar P, RealScalar Q>
inline bool castRunTested(const P* source, Q* run) {
  bool comesBack = true;
  for (std::size_t j = 0; j < N; ++j) {
    run[j] = ScalarCast<P, Q>::Call(source[j]);
    comesBack &= ScalarCast<Q, P>::Call(run[j]) == source[j];
  }
  return comesBack;
}
#endif

// The uint32_t run of truncatesThroughSplitUint32. Outside (-1, 2^32) the split truncation is
// not the element rule's, but no value there comes back: such a run fails either way.
template <std::size_t N, FloatingScalar F>
inline bool splitUint32RunTested(const F* source, uint32_t* run) {
  static_assert(N % 4 == 0);
#if defined(__SSE2__)
  int comesBack = 0xF;
  #pragma GCC unroll 2
  for (std::size_t j = 0; j < N; j += 4) {
    const SplitTruncation<F> four(source + j);
    comesBack &= four.comesBack();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(run + j), four.stored);
  }
  return comesBack == 0xF;
#else
  return castRunTested<N>(source, run);
#endif
}

// Rounds N doubles (a multiple of 4) into floats, telling whether every one comes back.
template <std::size_t N>
inline bool roundRunTested(const double* source, float* run) {
  static_assert(N % 4 == 0);
#if defined(__SSE2__)
  __m128d comesBack = _mm_castsi128_pd(_mm_set1_epi32(-1));
  #pragma GCC unroll 2
  for (std::size_t j = 0; j < N; j += 4) {
    const __m128d low = _mm_loadu_pd(source + j);
    const __m128d high = _mm_loadu_pd(source + j + 2);
    const __m128 lowRounded = _mm_cvtpd_ps(low);
    const __m128 highRounded = _mm_cvtpd_ps(high);
    comesBack = _mm_and_pd(comesBack, _mm_and_pd(_mm_cmpeq_pd(_mm_cvtps_pd(lowRounded), low),
                                                 _mm_cmpeq_pd(_mm_cvtps_pd(highRounded), high)));
    _mm_storeu_ps(run + j, _mm_movelh_ps(lowRounded, highRounded));
  }
  return _mm_movemask_pd(comesBack) == 0x3;
#else
  return castRunTested<N>(source, run);
#endif
}

// Converts a run of N real values (a multiple of 4) of a pair with hasRealRunTest into `run`
// and tells whether every one comes back.
template <std::size_t N, RealScalar P, RealScalar Q>
  requires hasRealRunTest<P, Q>
inline bool convertRealRunTested(const P* source, Q* run) {
  if constexpr (truncatesThroughInt32<P, Q>) {
    return truncateRunTested<N>(source, run);
  } else if constexpr (truncatesThroughSplitUint32<P, Q>) {
    return splitUint32RunTested<N>(source, run);
  } else {
    return roundRunTested<N>(source, run);
  }
}

}  // namespace Morvane::Lumo::Internal::Detail
