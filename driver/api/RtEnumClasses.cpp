/*
 * Each enumeration in enums.def gets an array of (value, keyword) rows and two maps built from it
 * while the library's statics are initialized. The RtEnum<Name> members defined at the end only
 * return those maps to the RtEnumT base, which does the converting. The keyword constructor goes
 * through FromString, so it uses the same keyword-to-value map.
 */
#include "driver/api/RtEnumClasses.h"

#include <iterator>
#include <utility>

namespace Morvane::Orvix {
namespace {

// If a value appears in two rows, emplace keeps the first row's keyword and ignores the later one.
template <class E, std::size_t N>
std::map<E, std::string> ValueToKeyword(const std::pair<E, const char*> (&rows)[N]) {
  std::map<E, std::string> table;
  for (const auto& [value, keyword] : rows) table.emplace(value, keyword);
  return table;
}

// Likewise, a keyword listed twice maps to the value of its first row.
template <class E, std::size_t N>
std::map<std::string, E> KeywordToValue(const std::pair<E, const char*> (&rows)[N]) {
  std::map<std::string, E> table;
  for (const auto& [value, keyword] : rows) table.emplace(keyword, value);
  return table;
}

// Per enumeration: its (value, keyword) rows, then the two tables built from them at load time.
#define ORVIX_ENUM(Name) const std::pair<Name, const char*> k##Name##Rows[] = {
#define ORVIX_ENUM_MEMBER(Name, Member, Value, Keyword) {Name::Member, Keyword},
#define ORVIX_ENUM_END(Name)                                                  \
  };                                                                          \
  const std::map<Name, std::string> k##Name##ToKeyword = ValueToKeyword(k##Name##Rows); \
  const std::map<std::string, Name> kKeywordTo##Name = KeywordToValue(k##Name##Rows);
#include "driver/api/enums.def"

}  // namespace

// Inside the constructor body, the virtual map getters already resolve to this class's overrides,
// so FromString there reads this enumeration's keyword table.
#define ORVIX_ENUM(Name)                                                               \
  RtEnum##Name::RtEnum##Name() = default;                                              \
  RtEnum##Name::RtEnum##Name(Name value) : RtEnumT(value) {}                           \
  RtEnum##Name::RtEnum##Name(const std::string& keyword) { FromString(keyword); }      \
  const std::map<Name, std::string>& RtEnum##Name::GetEnumToStringMap() const {        \
    return k##Name##ToKeyword;                                                         \
  }                                                                                    \
  const std::map<std::string, Name>& RtEnum##Name::GetStringToEnumMap() const {        \
    return kKeywordTo##Name;                                                           \
  }
#include "driver/api/enums.def"

}  // namespace Morvane::Orvix
