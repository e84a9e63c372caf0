#pragma once

// The tested block form of the pairs with a complex source or target, included by
// KernelDrivers.h after the block forms of the real pairs; it reuses them and the real run
// forms (RealBlockForms.h). A complex array is an array of twice as many parts, real then
// imaginary:
//   complex into complex  the real pair of the parts over the 2 * kBlock parts of a block (the
//                         driver runs a part pair with run forms over longer runs of parts);
//   complex into real     the real pair over the real parts picked into a buffer, and every
//                         imaginary part zero;
//   real into complex     the real pair into a buffer of real parts, spread with zero
//                         imaginary parts.
// The rules of a complex pair are those of its part pair, so a block converts bit for bit as
// the element rule does; a block that fails is searched element by element by the driver,
// which keeps the first failing element and the slots written before it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/convert/detail/ElementRules.h"
#include "core/convert/detail/RealBlockForms.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::Lumo::Internal::Detail {

// Part pairs whose real block is no quicker than the element loop over the complex values,
// which they keep: a floating part into a 64-bit integer and the NaN test between floating
// types (neither vectorises on the baseline instruction set), and bool into floating types.
template <class A, class B>
inline constexpr bool partsConvertOneByOne =
    (FloatingScalar<A> && IntegerScalar<B> && sizeof(B) == 8) ||
    (FloatingScalar<A> && FloatingScalar<B> && sizeof(A) <= sizeof(B)) || (std::is_same_v<A, bool> && FloatingScalar<B>);

// The numeric pairs with a complex side, under their forward rule (and its round trip).
template <class Rule, class S, class D>
concept ComplexBlockPair = NumericElement<S> && NumericElement<D> && (ComplexElement<S> || ComplexElement<D>) &&
                           std::is_same_v<Rule, Convert<S, D>> && !partsConvertOneByOne<PartOf<S>, PartOf<D>>;

// The parts of an array of complex values (const or not): real then imaginary, nothing
// between. A real array is its own parts.
template <class C>
inline auto* partsOf(C* values) {
  using P = PartOf<std::remove_const_t<C>>;
  return reinterpret_cast<std::conditional_t<std::is_const_v<C>, const P, P>*>(values);
}

// The unsigned integer of N bytes.
template <std::size_t N>
using UnsignedOfSize = std::conditional_t<N == 1, uint8_t,
                         std::conditional_t<N == 2, uint16_t, std::conditional_t<N == 4, uint32_t, uint64_t>>>;

// Bits of the imaginary part that are not those of a zero, read from the value's bytes (at
// most a 64-bit word, so that a block of them or-ed together vectorises): -0.0 is zero, NaN
// is not, and a bool byte other than 0 is true.
template <ComplexElement C>
constexpr auto nonZeroImaginaryMask() {
  using P = PartOf<C>;
  constexpr bool whole = sizeof(C) <= 8;  // both parts in one word, else the imaginary alone
  using Word = UnsignedOfSize<whole ? sizeof(C) : sizeof(P)>;
  constexpr int partBits = 8 * sizeof(P);
  constexpr int imaginaryShift = whole && std::endian::native == std::endian::little ? partBits : 0;
  constexpr Word sign = FloatingScalar<P> ? Word(Word(1) << (imaginaryShift + partBits - 1)) : Word(0);
  constexpr Word imaginary = Word(static_cast<UnsignedOfSize<sizeof(P)>>(~UnsignedOfSize<sizeof(P)>(0))) << imaginaryShift;
  return static_cast<Word>(imaginary & ~sign);
}

template <ComplexElement C>
inline auto nonZeroImaginary(const C& value) {
  using Word = decltype(nonZeroImaginaryMask<C>());
  constexpr Word mask = nonZeroImaginaryMask<C>();
  Word bits;
  const std::size_t offset = sizeof(C) <= 8 ? 0 : sizeof(PartOf<C>);
  std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&value) + offset, sizeof(bits));
  return static_cast<Word>(bits & mask);
}

// Copies the real parts of kBlock complex values into `reals` (their bits: a bool keeps its
// byte) and tells whether every imaginary part is zero. With SSE2, a block is read as whole
// vectors, the real parts picked out by shuffles or packs and the imaginary ones or-ed under
// a mask; the vectoriser leaves such a strided loop partly scalar.
template <ComplexElement C>
inline bool splitRealParts(const C* source, PartOf<C>* reals) {
  using P = PartOf<C>;
#if defined(__SSE2__)
  constexpr std::size_t vectors = kBlock * sizeof(C) / 16;
  const auto* in = reinterpret_cast<const __m128i*>(source);
  auto* out = reinterpret_cast<__m128i*>(reals);
  __m128i imaginaryMask;
  if constexpr (sizeof(C) <= 8) {
    using Word = decltype(nonZeroImaginary(*source));
    uint64_t pattern = 0;
    for (std::size_t b = 0; b < 8; b += sizeof(C)) pattern |= uint64_t{nonZeroImaginaryMask<C>()} << (8 * b);
    imaginaryMask = _mm_set1_epi64x(static_cast<long long>(pattern));
    static_assert(sizeof(Word) == sizeof(C));
  } else {
    imaginaryMask = _mm_set_epi64x(static_cast<long long>(nonZeroImaginaryMask<C>()), 0);
  }
  __m128i imaginary = _mm_setzero_si128();
  for (std::size_t v = 0; v < vectors; v += 2) {
    const __m128i a = _mm_loadu_si128(in + v);
    const __m128i b = _mm_loadu_si128(in + v + 1);
    imaginary = _mm_or_si128(imaginary, _mm_and_si128(_mm_or_si128(a, b), imaginaryMask));
    __m128i picked;
    if constexpr (sizeof(P) == 1) {
      const __m128i low = _mm_set1_epi16(0x00FF);
      picked = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
    } else if constexpr (sizeof(P) == 2) {
      picked = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
    } else if constexpr (sizeof(P) == 4) {
      picked = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    } else {
      picked = _mm_unpacklo_epi64(a, b);
    }
    _mm_storeu_si128(out + v / 2, picked);
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi8(imaginary, _mm_setzero_si128())) == 0xFFFF;
#else
  decltype(nonZeroImaginary(*source)) imaginary = 0;
  for (std::size_t j = 0; j < kBlock; ++j) {
    std::memcpy(&reals[j], &partsOf(source)[2 * j], sizeof(P));
    imaginary |= nonZeroImaginary(source[j]);
  }
  return imaginary == 0;
#endif
}

// Integer parts into a floating type whose way back is not the int32_t truncation: the round
// trip holds exactly when the integer is representable (a rounded value comes back as another
// integer, or out of range as the minimum or a wrapped one), that is when its magnitude
// without its trailing zero bits fits the mantissa. Nonzero when it does not; integer
// operations only, where the way back would take the scalar 64-bit truncation.
template <class A, class B>
inline constexpr bool testedAsRepresentable =
    IntegerScalar<A> && FloatingScalar<B> && !truncatesThroughInt32<B, A> && !PairTraits<A, B>::alwaysRoundTrips;

template <IntegerScalar A, FloatingScalar B>
inline std::make_unsigned_t<A> notRepresentable(A value) {
  using U = std::make_unsigned_t<A>;
  const U magnitude = value < A(0) ? static_cast<U>(U(0) - static_cast<U>(value)) : static_cast<U>(value);
  const U lowestBit = magnitude & static_cast<U>(U(0) - magnitude);
  // magnitude = lowestBit * odd, representable when odd < 2^digits; 0 always is.
  return static_cast<U>(U(0) - U((magnitude >> std::numeric_limits<B>::digits) > static_cast<U>(lowestBit - U(1))));
}

// Parts into bool: the round trip holds exactly for 0 and 1 (-0.0 included, NaN not). Nonzero
// bits, in the part's own width, for any other value.
template <RealScalar A>
  requires(!std::is_same_v<A, bool>)
inline auto notZeroOrOne(A value) {
  if constexpr (FloatingScalar<A>) {
    using Bits = UnsignedOfSize<sizeof(A)>;
    return static_cast<Bits>(Bits(0) - Bits(!((value == A(0)) | (value == A(1)))));
  } else {
    return bitsLostThrough<A, bool>(value);
  }
}

// The failure bits of the two tests above.
template <class B, class A>
inline auto partFails(A value) {
  if constexpr (std::is_same_v<B, bool>) {
    return notZeroOrOne(value);
  } else {
    return notRepresentable<A, B>(value);
  }
}

// One block of kBlock elements into `block`, tested as convertBlockTested, through the real
// pair's run form over one block; a part pair whose round trip always holds converts without
// its test.
template <class S, class D>
inline bool convertComplexBlockTested(const S* source, D* block) {
  const auto real = []<class A, class B>(const A* from, B* to) {
    if constexpr (PairTraits<A, B>::alwaysRoundTrips) {
      convertBlock<Convert<A, B>>(from, to);
      return true;
    } else if constexpr (hasRealRunTest<A, B>) {
      return convertRealRunTested<kBlock>(from, to);
    } else if constexpr (testedAsRepresentable<A, B> || (std::is_same_v<B, bool> && !std::is_same_v<A, double>)) {
      // Tested in the converting loop, which vectorises with the test.
      decltype(partFails<B>(*from)) lost = 0;
#pragma GCC unroll 1
      for (std::size_t j = 0; j < kBlock; ++j) {
        to[j] = Convert<A, B>::Call(from[j]);
        lost |= partFails<B>(from[j]);
      }
      return lost == 0;
    } else if constexpr (std::is_same_v<B, bool>) {
      // Double parts, whose test the loop above leaves scalar: the packed compares of the runs.
      convertBlock<Convert<A, B>>(from, to);
      return sourceComesBackFromBool<kBlock>(from);
    } else {
      return convertBlockTested<Convert<A, B>, RoundTrips<A, B>>(from, to);
    }
  };
  if constexpr (ComplexElement<S> && ComplexElement<D>) {
    const bool first = real(partsOf(source), partsOf(block));
    return real(partsOf(source) + kBlock, partsOf(block) + kBlock) & first;
  } else if constexpr (ComplexElement<S>) {
    PartOf<S> reals[kBlock];
    const bool imaginaryZero = splitRealParts(source, reals);
    return real(reals, block) & imaginaryZero;
  } else {
    using Q = PartOf<D>;
    Q reals[kBlock];
    const bool passed = real(source, reals);
#pragma GCC unroll 1
    for (std::size_t j = 0; j < kBlock; ++j) block[j] = makeComplex<D>(reals[j], Q(0));
    return passed;
  }
}

template <class Rule, class Test, class S, class D>
  requires ComplexBlockPair<Rule, S, D> && std::is_same_v<Test, RoundTrips<S, D>>
inline bool convertBlockTested(const S* source, D* block) {
  return convertComplexBlockTested(source, block);
}

}  // namespace Morvane::Lumo::Internal::Detail
