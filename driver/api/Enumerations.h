#pragma once

// The driver's public enumerations, generated from driver/api/enums.def, with the text each value
// is written as to a stream (its display text) and the type name used in keyword messages.

#include "driver/OrvixApiExport.h"

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

namespace Morvane::Orvix {

// Scoped: several enumerations share member names (Normal, Channel1, None, ...).
#define ORVIX_ENUM(Name) enum class ORVIX_API Name : std::int32_t {
#define ORVIX_ENUM_MEMBER(Name, Member, Value, Keyword) Member = Value,
#define ORVIX_ENUM_END(Name) };
#include "driver/api/enums.def"

// Writes the member's display text. A value that is no member is written as its number or, when
// every member value is 0 or a power of two, as the names of its bits joined by "|" with the
// unnamed rest as a number ("User0|RequestServiceSummary", "RequestServiceSummary|256").
// The stream's width and fill apply to the whole text.
#define ORVIX_ENUM(Name) ORVIX_API std::ostream& operator<<(std::ostream& os, Name value);
#include "driver/api/enums.def"

// The type name that keyword messages show, "enum Morvane::Orvix::<Name>"; a fixed text rather
// than run-time type information, so that it is the same on every platform.
#define ORVIX_ENUM(Name) \
  constexpr const char* EnumTypeName(Name) noexcept { return "enum Morvane::Orvix::" #Name; }
#include "driver/api/enums.def"

// True for the enumerations of enums.def.
template <class E>
concept OrvixEnum = std::is_enum_v<E> && requires(E e) {
  { EnumTypeName(e) } -> std::same_as<const char*>;
};

}  // namespace Morvane::Orvix
