#pragma once

#include <cstdint>
#include <stdexcept>

namespace Morvane::Lumo::Internal {

// Reserves room for `n` elements. A count beyond what the vector can hold fails with the
// library's own "vector too long" text rather than the standard library's wording.
template <class Vector>
void reserveElements(Vector& v, std::uint64_t n) {
  if (n > v.max_size()) throw std::length_error("vector too long");
  v.reserve(static_cast<typename Vector::size_type>(n));
}

}  // namespace Morvane::Lumo::Internal
