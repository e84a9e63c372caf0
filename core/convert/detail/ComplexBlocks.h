#pragma once

// The tested block form of the pairs with a complex source or target whose source does not
// tell the round trip alone (floating parts into integers of up to 32 bits), included by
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

#include "core/convert/detail/BlockSize.h"
#include "core/convert/detail/ElementRules.h"
#include "core/convert/detail/RealBlockForms.h"
#include "core/convert/detail/SourceTests.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::Lumo::Internal::Detail {

// The numeric pairs with a complex side that are not tested source first (SourceTests.h):
// floating parts into integers of up to 32 bits, under their forward rule (and its round trip).
template <class Rule, class S, class D>
concept ComplexBlockPair = NumericElement<S> && NumericElement<D> && (ComplexElement<S> || ComplexElement<D>) &&
                           std::is_same_v<Rule, Convert<S, D>> && !testsSourceFirst<S, D>;

// The parts of an array of complex values (const or not): real then imaginary, nothing
// between. A real array is its own parts.
template <class C>
inline auto* partsOf(C* values) {
  using P = PartOf<std::remove_const_t<C>>;
  return reinterpret_cast<std::conditional_t<std::is_const_v<C>, const P, P>*>(values);
}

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

// Copies the real parts of kBlock complex values with floating parts (the only ones whose
// pairs take the block form) into `reals` (their bits) and tells whether every imaginary part
// is zero. With SSE2, a block is read as whole vectors, the real parts picked out by shuffles
// and the imaginary ones or-ed under a mask; the vectoriser leaves such a strided loop partly
// scalar.
template <ComplexElement C>
  requires FloatingScalar<PartOf<C>>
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
    if constexpr (sizeof(P) == 4) {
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

// One block of kBlock elements into `block`, tested as convertBlockTested, through the real
// pair's run form over one block.
template <class S, class D>
inline bool convertComplexBlockTested(const S* source, D* block) {
  static_assert(hasRealRunTest<PartOf<S>, PartOf<D>>);
  const auto real = []<class A, class B>(const A* from, B* to) { return convertRealRunTested<kBlock>(from, to); };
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
