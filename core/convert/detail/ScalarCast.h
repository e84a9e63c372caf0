#pragma once

// The plain conversion between two real scalar types (the eight integer types, float, double
// and bool). Every numeric conversion of the engine, parts of complex values included, comes
// down to `ScalarCast<P, Q>::Call`.
//
// A language cast from a floating value to an integer is undefined when the truncated value
// does not fit, and compilers answer differently at different optimisation levels. The engine
// fixes the answer to the processor's "integer indefinite" rule instead: truncate through a
// 32-bit signed integer (8- and 16-bit targets and int32_t) or a 64-bit signed integer
// (uint32_t and int64_t), where NaN, the infinities and values out of range give the most
// negative value, then keep the low bits. uint64_t takes a three-step path. The range tests
// are written as selects, so that loops over them still vectorise; every truncation also has a
// block form on the processor's own conversions (TruncateBlocks.h).

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Morvane::Lumo::Internal::Detail {

template <class T>
concept RealScalar = std::is_arithmetic_v<T>;

template <class T>
concept FloatingScalar = std::is_floating_point_v<T>;

template <class T>
concept IntegerScalar = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Truncation toward zero into I (int32_t or int64_t); NaN, the infinities and values whose
// truncation lies outside I's range give I's minimum. Values in (min - 1, min) truncate to
// the minimum as well, so the lower test can be inclusive without changing any result.
//
// For float, written without a branch so that loops over it vectorise: an out-of-range value
// (NaN included) is masked to +0.0 by its bits, which makes the cast always defined, and the
// minimum is then or-ed in. A select on the value itself would let the compiler move the
// cast into a branch, which it may not execute unconditionally while floating exceptions are
// observable.
template <class I, FloatingScalar F>
inline I truncateOrMinimum(F value) {
  using Bits = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
  using Wide = std::conditional_t<(sizeof(I) > sizeof(F)), std::make_unsigned_t<I>, Bits>;
  constexpr F lowest = F(std::numeric_limits<I>::min());
  const bool inRange = (value >= lowest) & (value < -lowest);
  if constexpr (sizeof(F) > 4) {
    // Double loops do not vectorise on the baseline instruction set either way, and there
    // the plain select is the faster scalar code.
    return static_cast<I>(inRange ? value : lowest);
  }
  const F safe = std::bit_cast<F>(std::bit_cast<Bits>(value) & (Bits(0) - Bits(inRange)));
  const Wide minimumBit = Wide(!inRange) << (std::numeric_limits<I>::digits);
  return static_cast<I>(static_cast<Wide>(static_cast<I>(safe)) | minimumBit);
}

template <FloatingScalar F>
inline int32_t truncateToInt32(F value) {
  return truncateOrMinimum<int32_t>(value);
}

// The same through int64_t, with the range [-2^63, 2^63).
template <FloatingScalar F>
inline int64_t truncateToInt64(F value) {
  return truncateOrMinimum<int64_t>(value);
}

// Below 2^63 (NaN included, by the ordered comparison): the int64_t truncation read as
// unsigned. From 2^63 up to 2^64: 2^63 is subtracted exactly, the difference truncated and
// 2^63 added back. From 2^64 on, +infinity included: 2^63.
template <FloatingScalar F>
inline uint64_t truncateToUint64(F value) {
  constexpr F twoTo63 = F(9223372036854775808.0);
  if (!(value >= twoTo63)) return static_cast<uint64_t>(truncateToInt64(value));
  const F difference = value - twoTo63;
  if (difference >= twoTo63) return uint64_t{1} << 63;
  return static_cast<uint64_t>(static_cast<int64_t>(difference)) + (uint64_t{1} << 63);
}

// The integer targets that a floating value reaches through truncateToInt32 (its low bits).
template <class P, class Q>
inline constexpr bool truncatesThroughInt32 =
    FloatingScalar<P> && IntegerScalar<Q> && (sizeof(Q) < 4 || std::is_same_v<Q, int32_t>);

// Integer pairs whose cast keeps only the target's low bits.
template <class P, class Q>
inline constexpr bool narrowsInteger = IntegerScalar<P> && IntegerScalar<Q> && sizeof(Q) < sizeof(P);

// The unsigned integer of N bytes.
template <std::size_t N>
using UnsignedOfSize = std::conditional_t<N == 1, uint8_t,
                         std::conditional_t<N == 2, uint16_t, std::conditional_t<N == 4, uint32_t, uint64_t>>>;

template <class U>
struct LiftBits {
  U offset;
  U lost;
};

// The values of an integer P that come back from the integer or bool Q form one range
// [lo, lo + 2^k) (the whole of P included): moved onto [0, 2^k) by adding `offset` in P's
// width, a value comes back exactly when no bit of `lost` is set. One add and one mask test
// it, which vectorises well where narrowing and widening back take shuffles; the add and the
// mask distribute over or, so a run of lifted values may be or-ed together and masked once.
// A bool P, read as its byte, always comes back: every byte but 0 is true, and true converts
// back as true. Into a floating type nothing is lost by range (rounding is tested apart).
template <class P, class Q>
  requires(IntegerScalar<P> || std::is_same_v<P, bool>) && RealScalar<Q>
struct PartRange {
  using U = UnsignedOfSize<sizeof(P)>;

  static constexpr LiftBits<U> bits() {
    if constexpr (std::is_same_v<P, bool> || FloatingScalar<Q>) {
      return {0, 0};
    } else if constexpr (std::is_same_v<Q, bool>) {
      return {0, static_cast<U>(~U(1))};
    } else {
      constexpr int64_t lo = std::max<int64_t>(std::numeric_limits<P>::min(), std::numeric_limits<Q>::min());
      constexpr uint64_t hi = std::min<uint64_t>(std::numeric_limits<P>::max(), std::numeric_limits<Q>::max());
      if constexpr (lo == int64_t(std::numeric_limits<P>::min()) && hi == uint64_t(std::numeric_limits<P>::max())) {
        return {0, 0};
      } else {
        constexpr uint64_t size = hi - static_cast<uint64_t>(lo) + 1;
        static_assert((size & (size - 1)) == 0, "an integer range is a power of two long");
        return {static_cast<U>(uint64_t{0} - static_cast<uint64_t>(lo)), static_cast<U>(~(size - 1))};
      }
    }
  }

  // Nonzero exactly when `value` does not come back.
  static U lost(P value) {
    constexpr LiftBits<U> range = bits();
    return static_cast<U>(static_cast<U>(static_cast<U>(value) + range.offset) & range.lost);
  }
};

// Required shape of every cast functor: `static Q Call(P value)`.
template <RealScalar P, RealScalar Q>
struct ScalarCast;

// Same type: a copy of the bits (a NaN keeps its payload).
template <RealScalar P>
struct ScalarCast<P, P> {
  static P Call(P value) { return value; }
};

template <RealScalar P, RealScalar Q>
  requires(!std::is_same_v<P, Q>)
struct ScalarCast<P, Q> {
  static Q Call(P value) {
    if constexpr (std::is_same_v<Q, bool>) {
      return value != P(0);  // NaN is not equal to zero, so it gives true
    } else if constexpr (std::is_same_v<P, bool>) {
      return value ? Q(1) : Q(0);
    } else if constexpr (!FloatingScalar<P> || FloatingScalar<Q>) {
      // Integer wrap-around, integer to floating (correctly rounded, unsigned as unsigned),
      // and between floating types (rounded to nearest, overflow to infinity) are all
      // defined casts.
      return static_cast<Q>(value);
    } else if constexpr (truncatesThroughInt32<P, Q>) {
      return static_cast<Q>(truncateToInt32(value));
    } else if constexpr (std::is_same_v<Q, uint64_t>) {
      return truncateToUint64(value);
    } else {
      return static_cast<Q>(truncateToInt64(value));  // int64_t and uint32_t
    }
  }
};

template <RealScalar Q, RealScalar P>
inline Q scalarCast(P value) {
  return ScalarCast<P, Q>::Call(value);
}

}  // namespace Morvane::Lumo::Internal::Detail
