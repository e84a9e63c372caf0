/*
 * Compares untyped arrays of paths pair by pair, using PropertyPath's operator== for each pair.
 */
#include "core/PropertyPath.h"

#include <algorithm>

namespace Morvane::Lumo {

bool equalPropertyPathArrays(const void* a, const void* b, std::size_t count) {
  if (count == 0) return true;
  const auto* first = static_cast<const PropertyPath*>(a);
  return std::equal(first, first + count, static_cast<const PropertyPath*>(b));
}

}  // namespace Morvane::Lumo
