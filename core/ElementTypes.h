#pragma once

// The element types of LumoCore: their 16-bit codes (WellKnownType), the value types the
// library defines (Complex, Duration, TimePoint), and THE one list of the 26 element types.
//
// How to use the list
// -------------------
// LUMO_FOR_EACH_ELEMENT_TYPE(X) calls X(Type, Enumerator, code) once per element type, in the
// order in which every per-type family is listed:
//   Type        the C++ element type (fixed-width names only: int64_t, never long)
//   Enumerator  its Internal::WellKnownTypeValue enumerator (Int8, ComplexBool, String, ...)
//   code        its 16-bit code literal (0x0004, ...)
// Narrower lists keep the same order and the same X signature:
//   LUMO_FOR_EACH_NUMERIC_ELEMENT_TYPE(X)          the 20 numeric types (no bool, no Complex<bool>)
//   LUMO_FOR_EACH_REAL_NUMERIC_ELEMENT_TYPE(X)     the 10 real numeric types (8 integers, float, double)
//   LUMO_FOR_EACH_INTEGER_ELEMENT_TYPE(X)          the 8 integers
//   LUMO_FOR_EACH_COMPLEX_ELEMENT_TYPE(X)          the 10 numeric complex types (8 Complex<int>, 2 std::complex)
//   LUMO_FOR_EACH_COMPLEX_INTEGER_ELEMENT_TYPE(X)  the 8 Complex<integer> types
//   LUMO_FOR_EACH_FLOATING_ELEMENT_TYPE(X)         float, double
//   LUMO_FOR_EACH_NON_NUMERIC_ELEMENT_TYPE(X)      the other 6: Complex<bool>, ZString, Duration,
//                                                  PropertyPath, TimePoint, bool
// Example, a switch over the codes:
//   #define CASE(T, E, C) case Internal::WellKnownTypeValue::E: return sizeof(T);
//   switch (code.value()) { LUMO_FOR_EACH_ELEMENT_TYPE(CASE) default: ... }
//   #undef CASE
// The macros cannot nest (a macro does not expand inside itself): for a second level of
// dispatch use the type lists below (ElementTypes, NumericElementTypes, ...) with
// forEachType, or ElementTypeOf<code>.
//
// ElementTypeTraits<T>::code is the code of T (Internal::WellKnownTypeValue::CustomType for
// every type outside the list, std::string included); ElementTypeTraits<T>::isListed tells
// whether T is one of the 26. ElementTypeOf<code> is the type of a code.

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "core/LumoExport.h"

namespace Morvane::Lumo {

// Exported from their first declaration on: an instance that names them before their
// definition (the traits below) must not be given hidden visibility. A pragma rather than the
// attribute, which g++ refuses on a redeclaration after the definition.
#pragma GCC visibility push(default)
namespace Internal {
class ZStringDataSharable;
}  // namespace Internal
template <class S>
class ZStringGeneric;
class PropertyPath;
#pragma GCC visibility pop

namespace Internal {
// The 27 codes in use. Bits 0-3: numeric kind (1 double, 2 float, 3 bool, 4..7 integers of
// 8..64 bits, 0 not numeric); bits 4-7 when not numeric: 0x10 string, 0x20 custom type,
// 0x30 duration, 0x40 time point; 0x4000 unsigned (and bool); 0x8000 complex.
enum class WellKnownTypeValue : std::uint16_t {
  Null = 0x0000,
  Double = 0x0001,
  Float = 0x0002,
  Int8 = 0x0004,
  Int16 = 0x0005,
  Int32 = 0x0006,
  Int64 = 0x0007,
  String = 0x0010,
  CustomType = 0x0020,
  Duration = 0x0030,
  TimePoint = 0x0040,
  Bool = 0x4003,
  UnsignedInt8 = 0x4004,
  UnsignedInt16 = 0x4005,
  UnsignedInt32 = 0x4006,
  UnsignedInt64 = 0x4007,
  ComplexDouble = 0x8001,
  ComplexFloat = 0x8002,
  ComplexInt8 = 0x8004,
  ComplexInt16 = 0x8005,
  ComplexInt32 = 0x8006,
  ComplexInt64 = 0x8007,
  ComplexBool = 0xC003,
  ComplexUnsignedInt8 = 0xC004,
  ComplexUnsignedInt16 = 0xC005,
  ComplexUnsignedInt32 = 0xC006,
  ComplexUnsignedInt64 = 0xC007,
};
}  // namespace Internal

using ZString = ZStringGeneric<Internal::ZStringDataSharable>;

// The code of an element type, passed by value. Any 16-bit value can be held; only the 27
// enumerators name something.
class LUMO_API WellKnownType {
 public:
  constexpr WellKnownType() = default;
  constexpr WellKnownType(Internal::WellKnownTypeValue value) : value_(value) {}
  constexpr explicit WellKnownType(std::uint16_t code)
      : value_(static_cast<Internal::WellKnownTypeValue>(code)) {}

  // The code named `name` (letter case ignored, "string8" accepted for string), or Null.
  static WellKnownType fromName(std::string_view name) { return parseValueString(name); }

  [[nodiscard]] constexpr Internal::WellKnownTypeValue value() const { return value_; }
  [[nodiscard]] constexpr std::uint16_t code() const { return static_cast<std::uint16_t>(value_); }
  [[nodiscard]] constexpr bool isNumeric() const { return (code() & 0x000F) != 0; }

  // The name of the code ("int8", "complexDouble", ...), "unknown" for a code without one.
  // The view refers to static text.
  [[nodiscard]] std::string_view toString() const;

  // The code both values can be brought to, or Null when there is none.
  static WellKnownType getCommonWellKnownType(WellKnownType a, WellKnownType b);

  friend constexpr bool operator==(WellKnownType, WellKnownType) = default;

 private:
  static Internal::WellKnownTypeValue parseValueString(std::string_view text);

  Internal::WellKnownTypeValue value_ = Internal::WellKnownTypeValue::Null;
};
static_assert(sizeof(WellKnownType) == 2);

// Integer and boolean complex values: real then imaginary, nothing between, so an array of
// n values is also an array of 2n components.
template <class T, class = void>
class LUMO_API Complex {
 public:
  T real;
  T imaginary;

  friend constexpr bool operator==(const Complex&, const Complex&) = default;
};

// Seconds and a fraction of a second. The library stores, copies, compares and prints the two
// words and never interprets them.
class LUMO_API Duration {
 public:
  std::int64_t seconds;
  std::uint64_t fraction;

  friend constexpr bool operator==(const Duration&, const Duration&) = default;
};

// The same layout as Duration; only the code differs.
class LUMO_API TimePoint {
 public:
  std::int64_t seconds;
  std::uint64_t fraction;

  friend constexpr bool operator==(const TimePoint&, const TimePoint&) = default;
};

static_assert(sizeof(Complex<std::int64_t>) == 16 && sizeof(Complex<bool>) == 2);
static_assert(sizeof(Duration) == 16 && sizeof(TimePoint) == 16);

}  // namespace Morvane::Lumo

// ---- The list ----------------------------------------------------------------------------
// Internal form: S(X, Type, Enumerator, code, Kind); the public macros below select rows by
// Kind and call X(Type, Enumerator, code). Kinds: Integer, Floating, ComplexInteger,
// ComplexFloating, Other.
#define LUMO_DETAIL_ELEMENT_TYPE_TABLE(S, X)                                                    \
  S(X, std::int8_t, Int8, 0x0004, Integer)                                                    \
  S(X, std::uint8_t, UnsignedInt8, 0x4004, Integer)                                           \
  S(X, std::int16_t, Int16, 0x0005, Integer)                                                  \
  S(X, std::uint16_t, UnsignedInt16, 0x4005, Integer)                                         \
  S(X, std::int32_t, Int32, 0x0006, Integer)                                                  \
  S(X, std::uint32_t, UnsignedInt32, 0x4006, Integer)                                         \
  S(X, float, Float, 0x0002, Floating)                                                        \
  S(X, double, Double, 0x0001, Floating)                                                      \
  S(X, ::Morvane::Lumo::Complex<std::int8_t>, ComplexInt8, 0x8004, ComplexInteger)            \
  S(X, ::Morvane::Lumo::Complex<std::uint8_t>, ComplexUnsignedInt8, 0xC004, ComplexInteger)   \
  S(X, ::Morvane::Lumo::Complex<std::int16_t>, ComplexInt16, 0x8005, ComplexInteger)          \
  S(X, ::Morvane::Lumo::Complex<std::uint16_t>, ComplexUnsignedInt16, 0xC005, ComplexInteger) \
  S(X, ::Morvane::Lumo::Complex<std::int32_t>, ComplexInt32, 0x8006, ComplexInteger)          \
  S(X, ::Morvane::Lumo::Complex<std::uint32_t>, ComplexUnsignedInt32, 0xC006, ComplexInteger) \
  S(X, ::Morvane::Lumo::Complex<std::int64_t>, ComplexInt64, 0x8007, ComplexInteger)          \
  S(X, ::Morvane::Lumo::Complex<std::uint64_t>, ComplexUnsignedInt64, 0xC007, ComplexInteger) \
  S(X, ::Morvane::Lumo::Complex<bool>, ComplexBool, 0xC003, Other)                            \
  S(X, ::Morvane::Lumo::ZString, String, 0x0010, Other)                                       \
  S(X, std::complex<float>, ComplexFloat, 0x8002, ComplexFloating)                            \
  S(X, std::complex<double>, ComplexDouble, 0x8001, ComplexFloating)                          \
  S(X, ::Morvane::Lumo::Duration, Duration, 0x0030, Other)                                    \
  S(X, ::Morvane::Lumo::PropertyPath, CustomType, 0x0020, Other)                              \
  S(X, ::Morvane::Lumo::TimePoint, TimePoint, 0x0040, Other)                                  \
  S(X, std::int64_t, Int64, 0x0007, Integer)                                                  \
  S(X, std::uint64_t, UnsignedInt64, 0x4007, Integer)                                         \
  S(X, bool, Bool, 0x4003, Other)

#define LUMO_DETAIL_ET_CALL(X, T, E, C) X(T, E, C)
#define LUMO_DETAIL_ET_SKIP(X, T, E, C)

#define LUMO_DETAIL_ET_ALL(X, T, E, C, K) X(T, E, C)
#define LUMO_FOR_EACH_ELEMENT_TYPE(X) LUMO_DETAIL_ELEMENT_TYPE_TABLE(LUMO_DETAIL_ET_ALL, X)

// One selector per sub-list: LUMO_DETAIL_ET_<LIST>_<Kind> is CALL or SKIP.
#define LUMO_DETAIL_ET_SELECT(LIST, X, T, E, C, K) LUMO_DETAIL_ET_##LIST##_##K(X, T, E, C)

#define LUMO_DETAIL_ET_NUMERIC(X, T, E, C, K) LUMO_DETAIL_ET_SELECT(NUMERIC, X, T, E, C, K)
#define LUMO_DETAIL_ET_NUMERIC_Integer LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_NUMERIC_Floating LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_NUMERIC_ComplexInteger LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_NUMERIC_ComplexFloating LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_NUMERIC_Other LUMO_DETAIL_ET_SKIP
#define LUMO_FOR_EACH_NUMERIC_ELEMENT_TYPE(X) LUMO_DETAIL_ELEMENT_TYPE_TABLE(LUMO_DETAIL_ET_NUMERIC, X)

#define LUMO_DETAIL_ET_REAL(X, T, E, C, K) LUMO_DETAIL_ET_SELECT(REAL, X, T, E, C, K)
#define LUMO_DETAIL_ET_REAL_Integer LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_REAL_Floating LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_REAL_ComplexInteger LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_REAL_ComplexFloating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_REAL_Other LUMO_DETAIL_ET_SKIP
#define LUMO_FOR_EACH_REAL_NUMERIC_ELEMENT_TYPE(X) LUMO_DETAIL_ELEMENT_TYPE_TABLE(LUMO_DETAIL_ET_REAL, X)

#define LUMO_DETAIL_ET_INTEGER(X, T, E, C, K) LUMO_DETAIL_ET_SELECT(INTEGER, X, T, E, C, K)
#define LUMO_DETAIL_ET_INTEGER_Integer LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_INTEGER_Floating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_INTEGER_ComplexInteger LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_INTEGER_ComplexFloating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_INTEGER_Other LUMO_DETAIL_ET_SKIP
#define LUMO_FOR_EACH_INTEGER_ELEMENT_TYPE(X) LUMO_DETAIL_ELEMENT_TYPE_TABLE(LUMO_DETAIL_ET_INTEGER, X)

#define LUMO_DETAIL_ET_COMPLEX(X, T, E, C, K) LUMO_DETAIL_ET_SELECT(COMPLEX, X, T, E, C, K)
#define LUMO_DETAIL_ET_COMPLEX_Integer LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_COMPLEX_Floating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_COMPLEX_ComplexInteger LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_COMPLEX_ComplexFloating LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_COMPLEX_Other LUMO_DETAIL_ET_SKIP
#define LUMO_FOR_EACH_COMPLEX_ELEMENT_TYPE(X) LUMO_DETAIL_ELEMENT_TYPE_TABLE(LUMO_DETAIL_ET_COMPLEX, X)

#define LUMO_DETAIL_ET_CINTEGER(X, T, E, C, K) LUMO_DETAIL_ET_SELECT(CINTEGER, X, T, E, C, K)
#define LUMO_DETAIL_ET_CINTEGER_Integer LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_CINTEGER_Floating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_CINTEGER_ComplexInteger LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_CINTEGER_ComplexFloating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_CINTEGER_Other LUMO_DETAIL_ET_SKIP
#define LUMO_FOR_EACH_COMPLEX_INTEGER_ELEMENT_TYPE(X) \
  LUMO_DETAIL_ELEMENT_TYPE_TABLE(LUMO_DETAIL_ET_CINTEGER, X)

#define LUMO_DETAIL_ET_FLOATING(X, T, E, C, K) LUMO_DETAIL_ET_SELECT(FLOATING, X, T, E, C, K)
#define LUMO_DETAIL_ET_FLOATING_Integer LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_FLOATING_Floating LUMO_DETAIL_ET_CALL
#define LUMO_DETAIL_ET_FLOATING_ComplexInteger LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_FLOATING_ComplexFloating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_FLOATING_Other LUMO_DETAIL_ET_SKIP
#define LUMO_FOR_EACH_FLOATING_ELEMENT_TYPE(X) LUMO_DETAIL_ELEMENT_TYPE_TABLE(LUMO_DETAIL_ET_FLOATING, X)

#define LUMO_DETAIL_ET_OTHER(X, T, E, C, K) LUMO_DETAIL_ET_SELECT(OTHER, X, T, E, C, K)
#define LUMO_DETAIL_ET_OTHER_Integer LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_OTHER_Floating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_OTHER_ComplexInteger LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_OTHER_ComplexFloating LUMO_DETAIL_ET_SKIP
#define LUMO_DETAIL_ET_OTHER_Other LUMO_DETAIL_ET_CALL
#define LUMO_FOR_EACH_NON_NUMERIC_ELEMENT_TYPE(X) LUMO_DETAIL_ELEMENT_TYPE_TABLE(LUMO_DETAIL_ET_OTHER, X)

// ---- Derived from the list ---------------------------------------------------------------
namespace Morvane::Lumo {

// Code of a type: CustomType for every type outside the list.
template <class T>
struct ElementTypeTraits {
  static constexpr bool isListed = false;
  static constexpr Internal::WellKnownTypeValue code = Internal::WellKnownTypeValue::CustomType;
};

#define LUMO_DETAIL_TRAITS(T, E, C)                                           \
  template <>                                                                 \
  struct ElementTypeTraits<T> {                                               \
    static constexpr bool isListed = true;                                    \
    static constexpr Internal::WellKnownTypeValue code = Internal::WellKnownTypeValue::E; \
  };
LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_DETAIL_TRAITS)
#undef LUMO_DETAIL_TRAITS

template <class T>
inline constexpr WellKnownType wellKnownTypeOf = WellKnownType(ElementTypeTraits<T>::code);

// Type of a code: ElementTypeOf<WellKnownTypeValue::Int8> is int8_t. CustomType gives
// PropertyPath, the custom type of the list.
namespace Internal {
template <WellKnownTypeValue V>
struct ElementTypeOfCode;
#define LUMO_DETAIL_TYPE_OF(T, E, C)          \
  template <>                                 \
  struct ElementTypeOfCode<WellKnownTypeValue::E> { \
    using type = T;                           \
  };
LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_DETAIL_TYPE_OF)
#undef LUMO_DETAIL_TYPE_OF
}  // namespace Internal

template <Internal::WellKnownTypeValue V>
using ElementTypeOf = typename Internal::ElementTypeOfCode<V>::type;

// Type lists for template loops (test type lists, nested dispatch).
template <class... Ts>
struct TypeList {
  static constexpr std::size_t size = sizeof...(Ts);
};

// f.template operator()<T>() for each T of the list, in order.
template <class... Ts, class F>
constexpr void forEachType(TypeList<Ts...>, F&& f) {
  (f.template operator()<Ts>(), ...);
}

namespace Internal {
// The list macros leave a leading comma; a void head absorbs it and is dropped here.
template <class List>
struct DropHead;
template <class Head, class... Ts>
struct DropHead<TypeList<Head, Ts...>> {
  using type = TypeList<Ts...>;
};
}  // namespace Internal

#define LUMO_DETAIL_TYPE_ITEM(T, E, C) , T
#define LUMO_DETAIL_TYPE_LIST(FOR_EACH) \
  typename Internal::DropHead<TypeList<void FOR_EACH(LUMO_DETAIL_TYPE_ITEM)>>::type
using ElementTypes = LUMO_DETAIL_TYPE_LIST(LUMO_FOR_EACH_ELEMENT_TYPE);
using NumericElementTypes = LUMO_DETAIL_TYPE_LIST(LUMO_FOR_EACH_NUMERIC_ELEMENT_TYPE);
using RealNumericElementTypes = LUMO_DETAIL_TYPE_LIST(LUMO_FOR_EACH_REAL_NUMERIC_ELEMENT_TYPE);
using IntegerElementTypes = LUMO_DETAIL_TYPE_LIST(LUMO_FOR_EACH_INTEGER_ELEMENT_TYPE);
using ComplexElementTypes = LUMO_DETAIL_TYPE_LIST(LUMO_FOR_EACH_COMPLEX_ELEMENT_TYPE);
using ComplexIntegerElementTypes = LUMO_DETAIL_TYPE_LIST(LUMO_FOR_EACH_COMPLEX_INTEGER_ELEMENT_TYPE);
using FloatingElementTypes = LUMO_DETAIL_TYPE_LIST(LUMO_FOR_EACH_FLOATING_ELEMENT_TYPE);
using NonNumericElementTypes = LUMO_DETAIL_TYPE_LIST(LUMO_FOR_EACH_NON_NUMERIC_ELEMENT_TYPE);
#undef LUMO_DETAIL_TYPE_LIST
#undef LUMO_DETAIL_TYPE_ITEM

static_assert(ElementTypes::size == 26 && NumericElementTypes::size == 20);
static_assert(RealNumericElementTypes::size == 10 && IntegerElementTypes::size == 8);
static_assert(ComplexElementTypes::size == 10 && NonNumericElementTypes::size == 6);

}  // namespace Morvane::Lumo
