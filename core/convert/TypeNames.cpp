/*
 * Builds the message name of an element type from its run-time code. Each case selects a C++ type,
 * and nameOf reads that type's record and normalises it. Numeric codes are resolved by a generated
 * switch, and the other named codes by explicit tests.
 */
#include "core/convert/TypeNames.h"

#include <stdexcept>
#include <string>

namespace Morvane::Lumo::Internal {
namespace {

template <class T>
ZString nameOf() {
  // normalizeTypeName turns the record into the name text; a type without a CtTypeExtractor
  // specialisation does not compile here.
  return ZString(normalizeTypeName(CtTypeExtractor<T>::n()));
}

}  // namespace

ZString numericTypeNameFromCode(WellKnownType code) {
  switch (code.value()) {
#define LUMO_NAME_CASE(T, E, C) \
  case WellKnownTypeValue::E: return nameOf<T>();
    LUMO_FOR_EACH_NUMERIC_ELEMENT_TYPE(LUMO_NAME_CASE)
#undef LUMO_NAME_CASE
    default: throw std::runtime_error("not a numeric type");
  }
}

// bool and Complex<bool> come first: their low bits (3) are non-zero, yet they are not numeric.
ZString typeNameFromCode(WellKnownType code) {
  if (code == WellKnownTypeValue::Bool) return nameOf<bool>();
  if (code == WellKnownTypeValue::ComplexBool) return nameOf<Complex<bool>>();
  if (code.isNumeric()) return numericTypeNameFromCode(code);
  if (code == WellKnownTypeValue::String) return nameOf<ZString>();
  if (code == WellKnownTypeValue::Duration) return nameOf<Duration>();
  if (code == WellKnownTypeValue::TimePoint) return nameOf<TimePoint>();
  throw std::runtime_error("unknown type");
}

}  // namespace Morvane::Lumo::Internal
