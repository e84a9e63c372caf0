#pragma once

// Per-element rules of the conversion engine, as small functors with a static `Call`:
//   Convert<S, D>::Call(const S&) -> D           the forward conversion (pairs that convert)
//   SameValue<T>::Call(const T&, const T&) -> bool the Checked comparison of two values
//   RoundTrips<S, D>::Call(const S&, const D&) -> bool  written value converts back to source
//   IsDefault<T>::Call(const T&) -> bool          the value equals T's default value
// The kernels (KernelDrivers.h) pick among them by the pair's traits.

#include <complex>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/ZString.h"
#include "core/convert/detail/ConvertTraits.h"

namespace Morvane::Lumo::Internal::Detail {

// ---- Reading stored elements --------------------------------------------------------------
// A stored bool is one byte, and every byte other than 0 is true: arrays may come from a
// client's storage, where a byte of 2 is legal. Loading such a byte as a C++ bool is
// undefined, so bool elements and the parts of Complex<bool> are read through their byte.
inline bool storedBool(const bool& element) {
  unsigned char byte;
  std::memcpy(&byte, &element, 1);
  return byte != 0;
}

// The element's value, with bool read through its byte; other types as they are.
template <class T>
inline decltype(auto) stored(const T& element) {
  if constexpr (std::is_same_v<T, bool>) {
    return storedBool(element);
  } else {
    return (element);
  }
}

// ---- Parts of complex values --------------------------------------------------------------
template <class T>
inline T realOf(const Complex<T>& value) {
  return stored(value.real);
}
template <class T>
inline T imagOf(const Complex<T>& value) {
  return stored(value.imaginary);
}
template <class F>
inline F realOf(const std::complex<F>& value) {
  return value.real();
}
template <class F>
inline F imagOf(const std::complex<F>& value) {
  return value.imag();
}

template <ComplexElement C>
inline C makeComplex(PartOf<C> real, PartOf<C> imaginary) {
  return C{real, imaginary};
}

// ---- Forward conversion -------------------------------------------------------------------
template <class S, class D>
struct Convert;

// Between numeric types: the plain conversion, through the real part (complex into real) or
// part by part; a real value into a complex type gets a zero imaginary part (+0.0, 0, false).
// A bool byte other than 0 or 1 comes out as true (1).
template <NumericElement S, NumericElement D>
struct Convert<S, D> {
  static D Call(const S& value) {
    if constexpr (std::is_same_v<S, D> && std::is_same_v<S, Complex<bool>>) {
      return makeComplex<D>(realOf(value), imagOf(value));
    } else if constexpr (std::is_same_v<S, D>) {
      return stored(value);
    } else if constexpr (RealElement<S> && RealElement<D>) {
      return ScalarCast<S, D>::Call(stored(value));
    } else if constexpr (RealElement<S>) {
      using Q = PartOf<D>;
      return makeComplex<D>(ScalarCast<S, Q>::Call(stored(value)), Q(0));
    } else if constexpr (RealElement<D>) {
      return ScalarCast<PartOf<S>, D>::Call(realOf(value));
    } else {
      using P = PartOf<S>;
      using Q = PartOf<D>;
      return makeComplex<D>(ScalarCast<P, Q>::Call(realOf(value)),
                            ScalarCast<P, Q>::Call(imagOf(value)));
    }
  }
};

// Text into text shares the block; std::string text is copied into a new block.
template <>
struct Convert<ZString, ZString> {
  static ZString Call(const ZString& value) { return ZString(value); }
};
template <>
struct Convert<std::string, ZString> {
  static ZString Call(const std::string& value) { return ZString(value); }
};

// Both words copied; they are never interpreted.
template <class S, class D>
  requires(kindOf<S> == ElementKind::Duration || kindOf<S> == ElementKind::TimePoint)
struct Convert<S, D> {
  static D Call(const S& value) { return D{value.seconds, value.fraction}; }
};

// ---- Comparison ---------------------------------------------------------------------------
// Ordered equality for floating parts: NaN equals nothing, -0.0 equals +0.0. Bools compare
// as truth values (the bytes 1 and 2 are the same true).
template <class T>
struct SameValue {
  static bool Call(const T& a, const T& b) {
    if constexpr (ComplexElement<T>) {
      return realOf(a) == realOf(b) && imagOf(a) == imagOf(b);
    } else {
      return stored(a) == stored(b);
    }
  }
};

template <NumericElement S, NumericElement D>
struct RoundTrips {
  static bool Call(const S& source, const D& written) {
    return SameValue<S>::Call(Convert<D, S>::Call(written), source);
  }
};

// ---- Default value ------------------------------------------------------------------------
template <class T>
struct IsDefault;

template <NumericElement T>
struct IsDefault<T> {
  static bool Call(const T& value) { return SameValue<T>::Call(value, T{}); }
};
template <>
struct IsDefault<ZString> {
  static bool Call(const ZString& value) { return std::string_view(value).empty(); }
};
template <>
struct IsDefault<std::string> {
  static bool Call(const std::string& value) { return value.empty(); }
};
template <class T>
  requires(kindOf<T> == ElementKind::Duration || kindOf<T> == ElementKind::TimePoint)
struct IsDefault<T> {
  static bool Call(const T& value) { return value.seconds == 0 && value.fraction == 0; }
};
// Defined with the path kernels, the only ones that need the complete type.
template <>
struct IsDefault<PropertyPath> {
  static bool Call(const PropertyPath& value);
};

}  // namespace Morvane::Lumo::Internal::Detail
