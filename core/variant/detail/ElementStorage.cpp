/*
 * Defines the comparator that CustomComparatorSlot<std::string> hands out for std::string arrays.
 */
#include "core/variant/detail/ElementStorage.h"

namespace Morvane::Lumo::Internal {

bool equalStdStringArrays(const void* a, const void* b, std::size_t count) {
  const std::string* x = static_cast<const std::string*>(a);
  const std::string* y = static_cast<const std::string*>(b);
  // Length is checked first, so memcmp reads only bytes both strings have; a count of 0 yields
  // true.
  for (std::size_t i = 0; i < count; ++i)
    if (x[i].size() != y[i].size() || std::memcmp(x[i].data(), y[i].data(), x[i].size()) != 0)
      return false;
  return true;
}

}  // namespace Morvane::Lumo::Internal
