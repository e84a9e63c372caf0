#pragma once

// What the conversion engine needs to know about an element type and a pair of them. Every
// kernel picks its rule from these traits; nothing here is per pair by hand.

#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "core/ElementTypes.h"
#include "core/convert/detail/ScalarCast.h"

namespace Morvane::Lumo::Internal::Detail {

enum class ElementKind { Real, Complex, Text, StdText, Duration, TimePoint, Path };

// Required members: `kind`; numeric types also `Part`, the type of one part.
template <class T>
struct ConvertTraits;

template <RealScalar T>
struct ConvertTraits<T> {
  static constexpr ElementKind kind = ElementKind::Real;
  using Part = T;
};
template <class T>
struct ConvertTraits<Complex<T>> {
  static constexpr ElementKind kind = ElementKind::Complex;
  using Part = T;
};
template <class F>
struct ConvertTraits<std::complex<F>> {
  static constexpr ElementKind kind = ElementKind::Complex;
  using Part = F;
};
template <>
struct ConvertTraits<ZString> {
  static constexpr ElementKind kind = ElementKind::Text;
};
template <>
struct ConvertTraits<std::string> {
  static constexpr ElementKind kind = ElementKind::StdText;
};
template <>
struct ConvertTraits<Duration> {
  static constexpr ElementKind kind = ElementKind::Duration;
};
template <>
struct ConvertTraits<TimePoint> {
  static constexpr ElementKind kind = ElementKind::TimePoint;
};
template <>
struct ConvertTraits<PropertyPath> {
  static constexpr ElementKind kind = ElementKind::Path;
};

template <class T>
inline constexpr ElementKind kindOf = ConvertTraits<T>::kind;

template <class T>
concept RealElement = kindOf<T> == ElementKind::Real;
template <class T>
concept ComplexElement = kindOf<T> == ElementKind::Complex;
template <class T>
concept NumericElement = RealElement<T> || ComplexElement<T>;
// Real numbers that have a text form (bool has its own, "true" and "false").
template <class T>
concept FormattableNumber = RealElement<T> && !std::is_same_v<T, bool>;

template <class T>
using PartOf = typename ConvertTraits<T>::Part;

// Whether every value of the real scalar P lies within the range of Q (by value, never by
// precision): integers cover their full range, bool [0, 1], the floating types +-their
// largest finite value.
template <RealScalar P, RealScalar Q>
constexpr bool rangeContains() {
  if constexpr (FloatingScalar<Q>) {
    return !FloatingScalar<P> || sizeof(P) <= sizeof(Q);
  } else if constexpr (FloatingScalar<P>) {
    return false;
  } else {
    constexpr auto low = [](auto v) { return static_cast<int64_t>(v); };
    constexpr auto high = [](auto v) { return static_cast<uint64_t>(v); };
    return low(std::numeric_limits<Q>::min()) <= low(std::numeric_limits<P>::min()) &&
           high(std::numeric_limits<P>::max()) <= high(std::numeric_limits<Q>::max());
  }
}

// Whether every value of P survives the trip to Q and back unchanged: a floating part can
// hold NaN, which never compares equal, and an integer wider than Q's mantissa rounds.
template <RealScalar P, RealScalar Q>
constexpr bool exactIn() {
  if constexpr (!rangeContains<P, Q>()) {
    return false;
  } else if constexpr (FloatingScalar<P>) {
    return false;
  } else {
    return !FloatingScalar<Q> || std::numeric_limits<P>::digits <= std::numeric_limits<Q>::digits;
  }
}

template <class S, class D>
struct PairTraits {
  static constexpr ElementKind from = kindOf<S>;
  static constexpr ElementKind to = kindOf<D>;
  static constexpr bool numeric = NumericElement<S> && NumericElement<D>;
  static constexpr bool identity = std::is_same_v<S, D>;

  // The pair has a forward conversion (the Unchecked rule succeeds): every pair of numeric
  // types, each text or time type into itself, Duration into TimePoint and std::string into
  // ZString. Paths convert into nothing.
  static constexpr bool converts =
      numeric || (identity && from != ElementKind::Path) ||
      (from == ElementKind::Duration && to == ElementKind::TimePoint) ||
      (from == ElementKind::StdText && to == ElementKind::Text);

  // Under Checked, a pair with a forward conversion but none back writes its value and then
  // passes only the source's default value.
  static constexpr bool copiesThenTestsDefault = converts && !numeric && !identity;

  // The Checked rule of the mode-dispatching kernel needs no test when the target (or its
  // part type) holds the range of the source (or its part type); a complex source into a
  // real target is always tested, its imaginary part included.
  static constexpr bool rangeContained = [] {
    if constexpr (!numeric) {
      return identity;
    } else if constexpr (ComplexElement<S> && RealElement<D>) {
      return false;
    } else {
      return identity || rangeContains<PartOf<S>, PartOf<D>>();
    }
  }();

  // The fixed-mode Checked test can be skipped only where the round trip always succeeds.
  static constexpr bool alwaysRoundTrips = [] {
    if constexpr (!numeric) {
      return identity;
    } else if constexpr (ComplexElement<S> && RealElement<D>) {
      return false;
    } else {
      return exactIn<PartOf<S>, PartOf<D>>();
    }
  }();
};

}  // namespace Morvane::Lumo::Internal::Detail
