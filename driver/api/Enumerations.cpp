#include "driver/api/Enumerations.h"

#include <bit>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace Morvane::Orvix {
namespace {

using DisplayNames = std::map<int, std::string>;

// A table whose values are all 0 or single bits describes bit masks, so a value outside it is
// shown as the names of its bits rather than as a bare number.
bool IsFlagsShaped(const DisplayNames& names) {
  for (const auto& [value, name] : names) {
    if (value < 0 || (value != 0 && !std::has_single_bit(static_cast<unsigned>(value)))) {
      return false;
    }
  }
  return true;
}

// 0x141 with bit names {1: A, 0x40: B} => "A|B|256"; 0x100 => "256".
std::string FlagsText(int value, const DisplayNames& names) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  unsigned rest = static_cast<unsigned>(value);
  for (const auto& [bits, name] : names) {
    if ((rest & static_cast<unsigned>(bits)) == 0) continue;
    if (text.tellp() > 0) text << '|';
    text << name;
    rest &= ~static_cast<unsigned>(bits);
  }
  if (rest != 0) {
    if (text.tellp() > 0) text << '|';
    text << static_cast<int>(rest);
  }
  return text.str();
}

std::ostream& EnumToText(std::ostream& os, int value, const DisplayNames& names) {
  if (auto found = names.find(value); found != names.end()) return os << found->second;
  if (!IsFlagsShaped(names)) return os << value;
  return os << FlagsText(value, names);
}

}  // namespace

// Each table is built on the first call of its operator and then only read.
#define ORVIX_ENUM(Name)                               \
  std::ostream& operator<<(std::ostream& os, Name value) { \
    static const DisplayNames names{
#define ORVIX_ENUM_MEMBER(Name, Member, Value, Keyword) {Value, #Member},
#define ORVIX_ENUM_END(Name) \
  };                         \
  return EnumToText(os, static_cast<int>(value), names); \
  }
#include "driver/api/enums.def"

}  // namespace Morvane::Orvix
