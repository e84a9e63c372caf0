#pragma once

// The source-first form of the Checked round trip: for many pairs, whether a value comes back
// is told by the source value alone (an integer within the target's range, a floating value
// that is whole, or not NaN, or exact in float, an imaginary part that is zero). A run of such
// a pair is tested on its source, without converting it, and when every value passes it is
// converted straight into the target (convertTestedRun in KernelDrivers.h): the test only
// reads, where a converting test writes a buffer that is then copied. Floating parts into bool
// differ: there the test's own compares are the converted values, written to a buffer.
//
// Loops over intrinsics are unrolled twice at most: fully unrolled, their masks spill.
//
// The tests work on the parts of the values, as an array of parts: a complex value is its real
// part then its imaginary part. Into a real type the imaginary part must be zero and only the
// real part takes the pair's test; into a complex type both parts take it. Every test holds
// exactly when the element rules' round trip does (RoundTrips in ElementRules.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/convert/detail/ElementRules.h"
#include "core/convert/detail/RealBlockForms.h"
#include "core/convert/detail/ScalarCast.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::Lumo::Internal::Detail {

// ---- Integer parts --------------------------------------------------------------------------
// Their range test is PartRange (ScalarCast.h).
//
// Integer parts into a floating type that may round them: the round trip holds exactly when
// the integer is representable (a rounded value comes back as another integer, or out of
// range as the minimum or a wrapped one), that is when its magnitude without its trailing zero
// bits fits the mantissa. Nonzero when it does not.
template <class A, class B>
inline constexpr bool testedAsRepresentable = IntegerScalar<A> && FloatingScalar<B> &&
                                              (std::numeric_limits<A>::digits > std::numeric_limits<B>::digits);

template <IntegerScalar A, FloatingScalar B>
inline std::make_unsigned_t<A> notRepresentable(A value) {
  using U = std::make_unsigned_t<A>;
  const U magnitude = value < A(0) ? static_cast<U>(U(0) - static_cast<U>(value)) : static_cast<U>(value);
  const U lowestBit = magnitude & static_cast<U>(U(0) - magnitude);
  // magnitude = lowestBit * odd, representable when odd < 2^digits; 0 always is.
  return static_cast<U>(U(0) - U((magnitude >> std::numeric_limits<B>::digits) > static_cast<U>(lowestBit - U(1))));
}

// ---- Floating parts -------------------------------------------------------------------------
// What a floating part must be to come back from Q.
enum class FloatingTest {
  None,      // no source-first test: the pair keeps its run form
  NotNaN,    // into a floating type at least as wide: every value but NaN
  Exact,     // double into float: the rounded value widens back equal
  ZeroOrOne, // into bool: 0 (either sign) or 1
  Whole64,   // into a 64-bit integer: a whole number within the integer's range
};

template <FloatingScalar P, RealScalar Q>
constexpr FloatingTest floatingTestOf() {
  if constexpr (FloatingScalar<Q>) {
    return sizeof(Q) >= sizeof(P) ? FloatingTest::NotNaN : FloatingTest::Exact;
  } else if constexpr (std::is_same_v<Q, bool>) {
    return FloatingTest::ZeroOrOne;
  } else if constexpr (sizeof(Q) == 8) {
    return FloatingTest::Whole64;
  } else {
    return FloatingTest::None;
  }
}

// The part pairs with a source-first test.
template <class P, class Q>
inline constexpr bool partsTestedFirst = [] {
  if constexpr (FloatingScalar<P>) {
    return floatingTestOf<P, Q>() != FloatingTest::None;
  } else {
    return RealScalar<P>;
  }
}();

// The pairs tested source first: those whose parts have such a test, except real pairs with a
// converting run form (RealBlockForms.h), which is as quick, and real integers into integers of
// their own width, whose tested blocks cost next to nothing (tested source first, the 1-byte
// pairs ran up to twice as slow in some runs, depending on where the two arrays lay).
template <class S, class D>
inline constexpr bool testsSourceFirst = [] {
  if constexpr (NumericElement<S> && NumericElement<D>) {
    constexpr bool sameWidthIntegers = IntegerScalar<S> && IntegerScalar<D> && sizeof(S) == sizeof(D);
    return partsTestedFirst<PartOf<S>, PartOf<D>> &&
           (ComplexElement<S> || ComplexElement<D> || (!hasRealRunTest<S, D> && !sameWidthIntegers));
  } else {
    return false;
  }
}();

// A complex source into a real target: its imaginary parts must be zero.
template <class S, class D>
inline constexpr bool imaginaryMustBeZero = ComplexElement<S> && RealElement<D>;

// Floating parts into bool parts, part for part: a part that passes is 0 or 1, and its bool is
// the test's own compare against 1, so the test writes the converted run (a buffer, stored by
// the caller when the run passes) instead of a second pass converting it.
template <class S, class D>
inline constexpr bool writesBoolsInTest = [] {
  if constexpr (NumericElement<S> && NumericElement<D>) {
    return FloatingScalar<PartOf<S>> && std::is_same_v<PartOf<D>, bool> && !(RealElement<S> && ComplexElement<D>);
  } else {
    return false;
  }
}();

// ---- The test over a run ----------------------------------------------------------------------
#if defined(__SSE2__)
// 16 bytes of lanes of N bytes, real lanes (the even ones) `real`, the others `imaginary`.
template <std::size_t N, class U>
inline __m128i alternating(U real, U imaginary) {
  if constexpr (N == 8) {
    return _mm_set_epi64x(static_cast<long long>(imaginary), static_cast<long long>(real));
  } else {
    const uint64_t pair = uint64_t{real} | (uint64_t{imaginary} << (8 * N));
    uint64_t pattern = 0;
    for (std::size_t b = 0; b < 8; b += 2 * N) pattern |= pair << (8 * b);
    return _mm_set1_epi64x(static_cast<long long>(pattern));
  }
}

template <std::size_t N>
inline __m128i addLanes(__m128i a, __m128i b) {
  if constexpr (N == 1) return _mm_add_epi8(a, b);
  else if constexpr (N == 2) return _mm_add_epi16(a, b);
  else if constexpr (N == 4) return _mm_add_epi32(a, b);
  else return _mm_add_epi64(a, b);
}

// Lanes of `values` that pass `test`, all ones or zero.
template <FloatingTest test, bool isSigned>
inline __m128i passingLanes(__m128 values) {
  if constexpr (test == FloatingTest::NotNaN) {
    return _mm_castps_si128(_mm_cmpeq_ps(values, values));
  } else if constexpr (test == FloatingTest::ZeroOrOne) {
    return _mm_castps_si128(_mm_or_ps(_mm_cmpeq_ps(values, _mm_setzero_ps()), _mm_cmpeq_ps(values, _mm_set1_ps(1.0f))));
  } else {
    static_assert(test == FloatingTest::Whole64);
    // Whole: from 2^23 on every float is; below, adding and taking away 2^23 rounds to a whole
    // number, equal to the value exactly when it is one. NaN fails both compares.
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), values);
    const __m128 twoTo23 = _mm_set1_ps(8388608.0f);
    const __m128 whole = _mm_or_ps(_mm_cmpge_ps(magnitude, twoTo23),
                                   _mm_cmpeq_ps(_mm_sub_ps(_mm_add_ps(magnitude, twoTo23), twoTo23), magnitude));
    const __m128 inRange = isSigned ? _mm_and_ps(_mm_cmpge_ps(values, _mm_set1_ps(-9223372036854775808.0f)),
                                                 _mm_cmplt_ps(values, _mm_set1_ps(9223372036854775808.0f)))
                                    : _mm_and_ps(_mm_cmpgt_ps(values, _mm_set1_ps(-1.0f)),
                                                 _mm_cmplt_ps(values, _mm_set1_ps(18446744073709551616.0f)));
    return _mm_castps_si128(_mm_and_ps(whole, inRange));
  }
}

template <FloatingTest test, bool isSigned>
inline __m128i passingLanes(__m128d values) {
  if constexpr (test == FloatingTest::NotNaN) {
    return _mm_castpd_si128(_mm_cmpeq_pd(values, values));
  } else if constexpr (test == FloatingTest::Exact) {
    return _mm_castpd_si128(_mm_cmpeq_pd(_mm_cvtps_pd(_mm_cvtpd_ps(values)), values));
  } else if constexpr (test == FloatingTest::ZeroOrOne) {
    return _mm_castpd_si128(_mm_or_pd(_mm_cmpeq_pd(values, _mm_setzero_pd()), _mm_cmpeq_pd(values, _mm_set1_pd(1.0))));
  } else {
    static_assert(test == FloatingTest::Whole64);
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), values);
    const __m128d twoTo52 = _mm_set1_pd(4503599627370496.0);
    const __m128d whole = _mm_or_pd(_mm_cmpge_pd(magnitude, twoTo52),
                                    _mm_cmpeq_pd(_mm_sub_pd(_mm_add_pd(magnitude, twoTo52), twoTo52), magnitude));
    const __m128d inRange = isSigned ? _mm_and_pd(_mm_cmpge_pd(values, _mm_set1_pd(-9223372036854775808.0)),
                                                  _mm_cmplt_pd(values, _mm_set1_pd(9223372036854775808.0)))
                                     : _mm_and_pd(_mm_cmpgt_pd(values, _mm_set1_pd(-1.0)),
                                                  _mm_cmplt_pd(values, _mm_set1_pd(18446744073709551616.0)));
    return _mm_castpd_si128(_mm_and_pd(whole, inRange));
  }
}

// The bool bytes of lanes that passed the ZeroOrOne test: 1 where the lane is 1, else 0.
inline constexpr auto kBoolBytesOfBits = [] {
  std::array<uint32_t, 16> bytes{};
  for (uint32_t bits = 0; bits < 16; ++bits) {
    for (uint32_t k = 0; k < 4; ++k) bytes[bits] |= ((bits >> k) & 1u) << (8 * k);
  }
  return bytes;
}();
inline void storeBools(__m128 values, unsigned char* out) {
  const uint32_t bytes = kBoolBytesOfBits[_mm_movemask_ps(_mm_cmpeq_ps(values, _mm_set1_ps(1.0f)))];
  std::memcpy(out, &bytes, 4);
}
inline void storeBools(__m128d values, unsigned char* out) {
  const auto bytes = static_cast<uint16_t>(kBoolBytesOfBits[_mm_movemask_pd(_mm_cmpeq_pd(values, _mm_set1_pd(1.0)))]);
  std::memcpy(out, &bytes, 2);
}

// 32-bit integer lanes that are representable in float (all ones), as notRepresentable.
template <bool isSigned>
inline __m128i representableLanes(__m128i values) {
  __m128i magnitude = values;
  if constexpr (isSigned) {
    const __m128i sign = _mm_srai_epi32(values, 31);
    magnitude = _mm_sub_epi32(_mm_xor_si128(values, sign), sign);
  }
  const __m128i lowestBit = _mm_and_si128(magnitude, _mm_sub_epi32(_mm_setzero_si128(), magnitude));
  // Unsigned compare through the signed one, both sides moved by 2^31.
  const __m128i bias = _mm_set1_epi32(INT32_MIN);
  const __m128i high = _mm_xor_si128(_mm_srli_epi32(magnitude, std::numeric_limits<float>::digits), bias);
  const __m128i limit = _mm_xor_si128(_mm_sub_epi32(lowestBit, _mm_set1_epi32(1)), bias);
  return _mm_xor_si128(_mm_cmpgt_epi32(high, limit), _mm_set1_epi32(-1));
}

// Floating lanes that are whole numbers within int32_t's range, and not below zero when
// `isSigned` is false: they truncate to themselves.
template <bool isSigned>
inline __m128i wholeInt32Lanes(__m128 values) {
  __m128 whole = _mm_cmpeq_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(values)), values);
  if constexpr (!isSigned) whole = _mm_and_ps(whole, _mm_cmpgt_ps(values, _mm_set1_ps(-1.0f)));
  return _mm_castps_si128(whole);
}
template <bool isSigned>
inline __m128i wholeInt32Lanes(__m128d values) {
  __m128d whole = _mm_cmpeq_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(values)), values);
  if constexpr (!isSigned) whole = _mm_and_pd(whole, _mm_cmpgt_pd(values, _mm_set1_pd(-1.0)));
  return _mm_castpd_si128(whole);
}

inline bool allOnes(__m128i lanes) { return _mm_movemask_epi8(lanes) == 0xFFFF; }
inline bool allZero(__m128i lanes) { return allOnes(_mm_cmpeq_epi8(lanes, _mm_setzero_si128())); }

// Whether every real part of the `bytes` bytes of parts at `in` (4- or 8-byte parts) passes
// `test`, from a vector of parts (__m128 or __m128d) to its passing lanes, and, when
// `alternate`, every imaginary part is zero (-0.0 is). With imaginary parts, the real parts of
// two vectors are picked into one, so that the test runs on real parts only. Each tested
// vector is handed to `emit` as well, with the index of its first part among those tested.
template <class P, bool alternate, class Test, class Emit>
inline bool partsPass(const unsigned char* in, std::size_t bytes, Test test, Emit emit) {
  using U = UnsignedOfSize<sizeof(P)>;
  const auto load = [in](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)); };
  __m128i passed = _mm_set1_epi32(-1);
  if constexpr (alternate) {
    __m128i imaginary = _mm_setzero_si128();
#pragma GCC unroll 2
    for (std::size_t at = 0; at < bytes; at += 32) {
      const __m128i a = load(at);
      const __m128i b = load(at + 16);
      imaginary = _mm_or_si128(imaginary, _mm_or_si128(a, b));
      const auto reals = [&] {
        if constexpr (sizeof(P) == 4) {
          return _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0));
        } else {
          return _mm_castsi128_pd(_mm_unpacklo_epi64(a, b));
        }
      }();
      passed = _mm_and_si128(passed, test(reals));
      emit(reals, at / (2 * sizeof(P)));
    }
    constexpr U sign = FloatingScalar<P> ? U(U(1) << (8 * sizeof(P) - 1)) : U(0);
    return allOnes(passed) && allZero(_mm_and_si128(imaginary, alternating<sizeof(P)>(U(0), U(~sign))));
  } else {
#pragma GCC unroll 2
    for (std::size_t at = 0; at < bytes; at += 16) {
      const auto parts = [&] {
        if constexpr (sizeof(P) == 4) {
          return _mm_castsi128_ps(load(at));
        } else {
          return _mm_castsi128_pd(load(at));
        }
      }();
      passed = _mm_and_si128(passed, test(parts));
      emit(parts, at / sizeof(P));
    }
    return allOnes(passed);
  }
}

// Whether every lifted part of the `bytes` bytes at `in` keeps clear of `lost` (see
// PartRange), `offset` and `lost` given for real and imaginary lanes.
template <std::size_t lane, class U>
inline bool liftedPartsPass(const unsigned char* in, std::size_t bytes, __m128i offset, __m128i lost, bool lift) {
  // Two accumulators, so that the ors of neighbouring vectors need not wait on each other.
  __m128i lifted[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  for (std::size_t at = 0; at < bytes; at += 32) {
    for (std::size_t k = 0; k < 2; ++k) {
      __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at + 16 * k));
      if (lift) values = addLanes<lane>(values, offset);
      lifted[k] = _mm_or_si128(lifted[k], values);
    }
  }
  return allZero(_mm_and_si128(_mm_or_si128(lifted[0], lifted[1]), lost));
}
#endif

// Whether every one of the N values at `source` comes back from D (N * sizeof(S) a multiple
// of 32); for writesBoolsInTest pairs, the N converted values are stored at `written` too.
// Tests that take more than a few operations a value try a quicker sufficient one over the
// run first: integers within the mantissa's range are representable, and floating values that
// truncate to themselves through int32_t (and are not negative, into uint64_t) are whole
// within the range of a 64-bit integer.
template <std::size_t N, class S, class D>
inline bool sourceComesBack(const S* source, [[maybe_unused]] D* written) {
  using P = PartOf<S>;
  using Q = PartOf<D>;
  constexpr bool alternate = imaginaryMustBeZero<S, D>;
  constexpr std::size_t bytes = N * sizeof(S);
  static_assert(bytes % 32 == 0);
#if defined(__SSE2__)
  constexpr std::size_t lane = sizeof(P);
  using U = UnsignedOfSize<lane>;
  const auto* in = reinterpret_cast<const unsigned char*>(source);
  // Lifted integer parts: the real (or every) part by `range`, imaginary parts must be zero.
  const auto lifted = [in](LiftBits<U> range) {
    return liftedPartsPass<lane, U>(in, bytes, alternating<lane>(range.offset, alternate ? U(0) : range.offset),
                                    alternating<lane>(range.lost, alternate ? U(~U(0)) : range.lost), range.offset != 0);
  };
  if constexpr (testedAsRepresentable<P, Q>) {
    constexpr int digits = std::numeric_limits<Q>::digits;
    constexpr U mantissaRange = U(U(1) << digits);  // [-2^digits, 2^digits) or [0, 2^digits)
    if (lifted(std::is_signed_v<P> ? LiftBits<U>{mantissaRange, U(~U(2 * mantissaRange - 1))}
                                   : LiftBits<U>{0, U(~U(mantissaRange - 1))})) {
      return true;
    }
    if constexpr (sizeof(P) == 4) {
      return partsPass<P, alternate>(
          in, bytes, [](__m128 parts) { return representableLanes<std::is_signed_v<P>>(_mm_castps_si128(parts)); },
          [](__m128, std::size_t) {});
    } else {
      // No packed 64-bit compare on the baseline instruction set: one part at a time.
      const P* parts = reinterpret_cast<const P*>(source);
      U failed = 0;
      for (std::size_t j = 0; j < bytes / sizeof(P); j += alternate ? 2 : 1) {
        failed |= notRepresentable<P, Q>(parts[j]) | (alternate ? static_cast<U>(parts[j + 1]) : U(0));
      }
      return failed == 0;
    }
  } else if constexpr (!FloatingScalar<P>) {
    return lifted(PartRange<P, Q>::bits());
  } else {
    constexpr FloatingTest test = floatingTestOf<P, Q>();
    constexpr bool isSigned = std::is_signed_v<Q>;
    if constexpr (test == FloatingTest::Whole64) {
      if (partsPass<P, alternate>(in, bytes, [](auto parts) { return wholeInt32Lanes<isSigned>(parts); },
                                  [](auto, std::size_t) {})) {
        return true;
      }
    }
    const auto passing = [](auto parts) { return passingLanes<test, isSigned>(parts); };
    if constexpr (writesBoolsInTest<S, D>) {
      auto* out = reinterpret_cast<unsigned char*>(written);
      return partsPass<P, alternate>(in, bytes, passing, [out](auto parts, std::size_t part) { storeBools(parts, out + part); });
    } else {
      return partsPass<P, alternate>(in, bytes, passing, [](auto, std::size_t) {});
    }
  }
#else
  bool comesBack = true;
  for (std::size_t j = 0; j < N; ++j) {
    const D value = Convert<S, D>::Call(source[j]);
    comesBack &= RoundTrips<S, D>::Call(source[j], value);
    if constexpr (writesBoolsInTest<S, D>) written[j] = value;
  }
  return comesBack;
#endif
}

}  // namespace Morvane::Lumo::Internal::Detail
