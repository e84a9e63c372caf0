#pragma once

// Runs f.template operator()<T>() for the element type T that a run-time code names, testing
// the code in the library's one order: bool, Complex<bool>, any code with a numeric kind
// (through the numeric half, exact match on the 20 numeric codes), ZString, Duration,
// TimePoint. A code outside the list throws std::runtime_error before f runs: "not a numeric
// type" for a code with non-zero low four bits, "unknown type" otherwise (0 and 0x20 included).

#include <stdexcept>
#include <string>

#include "core/ElementTypes.h"

namespace Morvane::Lumo::Internal {

[[noreturn]] inline void throwNotNumericType() { throw std::runtime_error("not a numeric type"); }
[[noreturn]] inline void throwUnknownType() { throw std::runtime_error("unknown type"); }

template <class F>
decltype(auto) dispatchNumericTypeCode(WellKnownType code, F&& f) {
#define LUMO_DISPATCH_NUMERIC_CASE(T, E, C) \
  case WellKnownTypeValue::E:               \
    return f.template operator()<T>();
  switch (code.value()) {
    LUMO_FOR_EACH_NUMERIC_ELEMENT_TYPE(LUMO_DISPATCH_NUMERIC_CASE)
    default:
      throwNotNumericType();
  }
#undef LUMO_DISPATCH_NUMERIC_CASE
}

// The same order with every code of a numeric kind handed whole to numeric(): runs
// direct.template operator()<T>() for bool, Complex<bool>, ZString, Duration and TimePoint.
template <class Direct, class Numeric>
decltype(auto) dispatchDirectOrNumeric(WellKnownType code, Direct&& direct, Numeric&& numeric) {
  if (code.value() == WellKnownTypeValue::Bool) return direct.template operator()<bool>();
  if (code.value() == WellKnownTypeValue::ComplexBool) return direct.template operator()<Complex<bool>>();
  if (code.isNumeric()) return numeric();
  switch (code.value()) {
    case WellKnownTypeValue::String:
      return direct.template operator()<ZString>();
    case WellKnownTypeValue::Duration:
      return direct.template operator()<Duration>();
    case WellKnownTypeValue::TimePoint:
      return direct.template operator()<TimePoint>();
    default:
      throwUnknownType();
  }
}

template <class F>
decltype(auto) dispatchTypeCode(WellKnownType code, F&& f) {
  return dispatchDirectOrNumeric(code, f, [&]() -> decltype(auto) { return dispatchNumericTypeCode(code, f); });
}

// Throws as dispatchTypeCode would for a code that names no element type.
inline void checkTypeCode(WellKnownType code) {
  dispatchTypeCode(code, []<class>() {});
}

}  // namespace Morvane::Lumo::Internal
