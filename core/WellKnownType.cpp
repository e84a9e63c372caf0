#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ElementTypes.h"

namespace Morvane::Lumo {
namespace {

using Internal::WellKnownTypeValue;

// A code's name is its enumerator with a small first letter ("UnsignedInt8" => "unsignedInt8"),
// so the names come from the list itself. The texts live in static storage.
template <std::size_t N>
struct NameText {
  char chars[N];
  constexpr explicit NameText(const char (&enumerator)[N]) : chars{} {
    std::copy_n(enumerator, N, chars);
    chars[0] = static_cast<char>(chars[0] - 'A' + 'a');
  }
  [[nodiscard]] constexpr std::string_view view() const { return {chars, N - 1}; }
};

#define LUMO_NAME_TEXT(T, E, C) constexpr NameText kName##E{#E};
LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_NAME_TEXT)
#undef LUMO_NAME_TEXT

struct NamedCode {
  std::uint16_t code;
  std::string_view name;
};

// The 26 names, sorted by code for lookup.
constexpr auto kNameByCode = [] {
  std::array<NamedCode, 26> table{{
#define LUMO_NAME_ROW(T, E, C) {C, kName##E.view()},
      LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_NAME_ROW)
#undef LUMO_NAME_ROW
  }};
  std::sort(table.begin(), table.end(),
            [](const NamedCode& a, const NamedCode& b) { return a.code < b.code; });
  return table;
}();

constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return toLowerAscii(x) == toLowerAscii(y);
         });
}

// Ranks of the real codes; a code outside the table ranks 0.
constexpr int rankOfReal(WellKnownTypeValue v) {
  switch (v) {
    case WellKnownTypeValue::Int8: return 1;
    case WellKnownTypeValue::UnsignedInt8: return 2;
    case WellKnownTypeValue::Int16: return 3;
    case WellKnownTypeValue::UnsignedInt16: return 4;
    case WellKnownTypeValue::Int32: return 5;
    case WellKnownTypeValue::UnsignedInt32: return 6;
    case WellKnownTypeValue::Int64: return 7;
    case WellKnownTypeValue::UnsignedInt64: return 8;
    case WellKnownTypeValue::Float: return 9;
    case WellKnownTypeValue::Double: return 10;
    default: return 0;  // Bool, and every code outside the table
  }
}

// The signed type that holds every value of an unsigned one; Null when there is none.
constexpr WellKnownTypeValue signedPromotion(WellKnownTypeValue v) {
  switch (v) {
    case WellKnownTypeValue::Bool: return WellKnownTypeValue::Int8;
    case WellKnownTypeValue::UnsignedInt8: return WellKnownTypeValue::Int16;
    case WellKnownTypeValue::UnsignedInt16: return WellKnownTypeValue::Int32;
    case WellKnownTypeValue::UnsignedInt32: return WellKnownTypeValue::Int64;
    case WellKnownTypeValue::UnsignedInt64: return WellKnownTypeValue::Double;
    default: return WellKnownTypeValue::Null;
  }
}

constexpr std::uint16_t kUnsignedBit = 0x4000;
constexpr std::uint16_t kComplexBit = 0x8000;

}  // namespace

// The tables are compile-time constants: nothing is built at run time, so the lookups are
// thread-safe and allocate nothing from the first call on.
std::string_view WellKnownType::toString() const {
  const auto it = std::lower_bound(kNameByCode.begin(), kNameByCode.end(), code(),
                                   [](const NamedCode& e, std::uint16_t c) { return e.code < c; });
  if (it != kNameByCode.end() && it->code == code()) return it->name;
  return "unknown";
}

WellKnownTypeValue WellKnownType::parseValueString(std::string_view text) {
  if (equalsIgnoringCase(text, "string8")) return WellKnownTypeValue::String;
  for (const NamedCode& e : kNameByCode)
    if (equalsIgnoringCase(text, e.name)) return static_cast<WellKnownTypeValue>(e.code);
  return WellKnownTypeValue::Null;
}

WellKnownType WellKnownType::getCommonWellKnownType(WellKnownType a, WellKnownType b) {
  if (a == b) return a;
  if (a.code() == 0) return b;
  if (b.code() == 0) return a;
  if (!a.isNumeric() || !b.isNumeric()) return WellKnownType();

  const bool complex = ((a.code() | b.code()) & kComplexBit) != 0;
  const bool bothUnsigned = (a.code() & b.code() & kUnsignedBit) != 0;
  const auto realOf = [](WellKnownType t) {
    return static_cast<WellKnownTypeValue>(t.code() & ~kComplexBit);
  };
  WellKnownTypeValue w = rankOfReal(realOf(a)) > rankOfReal(realOf(b)) ? realOf(a) : realOf(b);
  if ((static_cast<std::uint16_t>(w) & kUnsignedBit) != 0 && !bothUnsigned) w = signedPromotion(w);
  const auto result = static_cast<std::uint16_t>(w);
  return WellKnownType(static_cast<std::uint16_t>(complex ? result | kComplexBit : result));
}

}  // namespace Morvane::Lumo
