#pragma once

// Names of element types in conversion messages ("int", "unsigned int", "int8_t",
// "std::complex<double>", "Morvane::Lumo::Complex<short,void>", ...). They are not the short
// code names of WellKnownType::toString.
//
// A type's name comes from its type-name record, CtTypeExtractor<T>::n(). The record texts are
// fixed constants in the spelling callers already see in messages (another toolchain's
// signature text); they are written out here, never derived from this compiler's type names.
// Two forms:
//   signature  {text behind "Morvane::Lumo::Internal::CtTypeExtractor<", suffix 4}: the text
//              reads spelled type + ">::n", and the four characters ">::n" are cut off;
//   direct     {the name itself, suffix 0}.
// Other types get records with LUMO_DEFINE_TYPE_NAME_SIGNATURE / LUMO_DEFINE_TYPE_NAME_DIRECT.

#include <cstddef>
#include <string_view>

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/ZString.h"

namespace Morvane::Lumo::Internal {

// Specialised for every type that has a name; other types have no record.
template <class T>
struct CtTypeExtractor;

inline constexpr std::string_view kCtTypeExtractorPrefix = "Morvane::Lumo::Internal::CtTypeExtractor<";
inline constexpr std::string_view kCtTypeExtractorSuffix = ">::n";

constexpr bool isSignatureLiteral(std::string_view s) {
  return s.size() > kCtTypeExtractorPrefix.size() + kCtTypeExtractorSuffix.size() &&
         s.starts_with(kCtTypeExtractorPrefix) && s.ends_with(kCtTypeExtractorSuffix);
}

}  // namespace Morvane::Lumo::Internal

// Type, full signature literal "Morvane::Lumo::Internal::CtTypeExtractor<...>::n". Use at
// global scope.
#define LUMO_DEFINE_TYPE_NAME_SIGNATURE(Type, SIGNATURE)                                         \
  static_assert(::Morvane::Lumo::Internal::isSignatureLiteral(SIGNATURE));                       \
  template <>                                                                                    \
  struct Morvane::Lumo::Internal::CtTypeExtractor<Type> {                                        \
    static TypeNameRecord n() {                                                                  \
      return {&(SIGNATURE)[::Morvane::Lumo::Internal::kCtTypeExtractorPrefix.size()],            \
              ::Morvane::Lumo::Internal::kCtTypeExtractorSuffix.size()};                         \
    }                                                                                            \
  };

// Type, the name itself.
#define LUMO_DEFINE_TYPE_NAME_DIRECT(Type, NAME) \
  template <>                                    \
  struct Morvane::Lumo::Internal::CtTypeExtractor<Type> { \
    static TypeNameRecord n() { return {NAME, 0}; } \
  };

// The records of the 25 named element types (PropertyPath has none), by enumerator.
#define LUMO_FOR_EACH_ELEMENT_TYPE_NAME(SIGNATURE, DIRECT)                                                  \
  SIGNATURE(Double, "Morvane::Lumo::Internal::CtTypeExtractor<double>::n")                                 \
  SIGNATURE(Float, "Morvane::Lumo::Internal::CtTypeExtractor<float>::n")                                   \
  DIRECT(Int8, "int8_t")                                                                                    \
  DIRECT(Int16, "int16_t")                                                                                  \
  SIGNATURE(Int32, "Morvane::Lumo::Internal::CtTypeExtractor<int>::n")                                     \
  DIRECT(Int64, "int64_t")                                                                                  \
  DIRECT(UnsignedInt8, "uint8_t")                                                                           \
  DIRECT(UnsignedInt16, "uint16_t")                                                                         \
  SIGNATURE(UnsignedInt32, "Morvane::Lumo::Internal::CtTypeExtractor<unsigned int>::n")                    \
  DIRECT(UnsignedInt64, "uint64_t")                                                                         \
  SIGNATURE(ComplexDouble, "Morvane::Lumo::Internal::CtTypeExtractor<class std::complex<double> >::n")     \
  SIGNATURE(ComplexFloat, "Morvane::Lumo::Internal::CtTypeExtractor<class std::complex<float> >::n")       \
  SIGNATURE(ComplexInt8,                                                                                    \
            "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<signed char,void> >::n") \
  SIGNATURE(ComplexInt16, "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<short,void> >::n") \
  SIGNATURE(ComplexInt32, "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<int,void> >::n") \
  SIGNATURE(ComplexInt64,                                                                                   \
            "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<__int64,void> >::n")     \
  SIGNATURE(ComplexUnsignedInt8,                                                                            \
            "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<unsigned char,void> >::n") \
  SIGNATURE(ComplexUnsignedInt16,                                                                           \
            "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<unsigned short,void> >::n") \
  SIGNATURE(ComplexUnsignedInt32,                                                                           \
            "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<unsigned int,void> >::n") \
  SIGNATURE(ComplexUnsignedInt64,                                                                           \
            "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<unsigned __int64,void> >::n") \
  SIGNATURE(Bool, "Morvane::Lumo::Internal::CtTypeExtractor<bool>::n")                                     \
  SIGNATURE(ComplexBool, "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Complex<bool,void> >::n") \
  DIRECT(String, "Morvane::Lumo::ZString")                                                                  \
  SIGNATURE(Duration, "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::Duration>::n")       \
  SIGNATURE(TimePoint, "Morvane::Lumo::Internal::CtTypeExtractor<class Morvane::Lumo::TimePoint>::n")

#define LUMO_DETAIL_NAME_SIGNATURE(E, LITERAL) \
  LUMO_DEFINE_TYPE_NAME_SIGNATURE(::Morvane::Lumo::ElementTypeOf<::Morvane::Lumo::Internal::WellKnownTypeValue::E>, LITERAL)
#define LUMO_DETAIL_NAME_DIRECT(E, NAME) \
  LUMO_DEFINE_TYPE_NAME_DIRECT(::Morvane::Lumo::ElementTypeOf<::Morvane::Lumo::Internal::WellKnownTypeValue::E>, NAME)
LUMO_FOR_EACH_ELEMENT_TYPE_NAME(LUMO_DETAIL_NAME_SIGNATURE, LUMO_DETAIL_NAME_DIRECT)
#undef LUMO_DETAIL_NAME_SIGNATURE
#undef LUMO_DETAIL_NAME_DIRECT

namespace Morvane::Lumo::Internal {

// The name of the element type of `code`: bool, Complex<bool>, the numeric codes (through
// numericTypeNameFromCode), ZString, Duration, TimePoint. Any other code throws
// std::runtime_error "unknown type"; a code with non-zero low bits that names no numeric type
// throws "not a numeric type". Every call builds a new string.
LUMO_API ZString typeNameFromCode(WellKnownType code);

// The name of one of the 20 numeric codes; any other code throws std::runtime_error
// "not a numeric type".
LUMO_API ZString numericTypeNameFromCode(WellKnownType code);

// The forms the message builders call: Storage (the variant's storage) and T (the source
// element type) are passed through and change nothing.
template <class Storage, class T>
ZString typeNameFromCode(WellKnownType code) {
  return typeNameFromCode(code);
}

template <class Storage, class T>
ZString numericTypeNameFromCode(WellKnownType code) {
  return numericTypeNameFromCode(code);
}

}  // namespace Morvane::Lumo::Internal
