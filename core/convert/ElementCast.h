#pragma once

// castElement<S, D>: the value cast of one element, the plain conversion that every kernel
// applies. It cannot fail: NaN, the infinities and out-of-range values have fixed results
// (see detail/ScalarCast.h). It exists for these pairs only:
//   real -> any numeric type          (a complex target gets a zero imaginary part)
//   each type other than PropertyPath -> itself
//   std::complex<float> -> std::complex<double>, Duration -> TimePoint
// Other numeric pairs convert part by part through convertElementUnchecked.

#include <complex>
#include <type_traits>

#include "core/convert/detail/ElementRules.h"

namespace Morvane::Lumo::Internal {

template <class S, class D>
concept CastElementPair =
    (Detail::RealElement<S> && Detail::NumericElement<D>) ||
    (std::is_same_v<S, D> && Detail::kindOf<S> != Detail::ElementKind::Path &&
     Detail::kindOf<S> != Detail::ElementKind::StdText) ||
    (std::is_same_v<S, std::complex<float>> && std::is_same_v<D, std::complex<double>>) ||
    (std::is_same_v<S, Duration> && std::is_same_v<D, TimePoint>);

template <class S, class D>
  requires CastElementPair<S, D>
inline D castElement(const S& value) {
  return Detail::Convert<S, D>::Call(value);
}

}  // namespace Morvane::Lumo::Internal
