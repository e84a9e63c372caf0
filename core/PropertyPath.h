#pragma once

// A path into a property tree: a sequence of steps, each the interned name of a map entry or
// the index of a list element. Paths are also an element type of variant values (custom code).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "core/InternedString.h"
#include "core/LumoExport.h"

namespace Morvane::Lumo {

class LUMO_API PropertyPath {
 public:
  // Alternative 0 a name, 1 an index.
  using Element = std::variant<InternedString, std::uint64_t>;

  std::vector<Element> elements;

  PropertyPath() = default;
  explicit PropertyPath(std::vector<Element> steps) : elements(std::move(steps)) {}

  // Same length and, step by step, the same alternative and the same name pointer or index
  // (two valueless steps are equal). Names compare by pointer: equal texts are interned once.
  friend bool operator==(const PropertyPath& a, const PropertyPath& b) { return a.elements == b.elements; }
};

// Compares `count` paths at `a` with `count` paths at `b`, pair by pair, stopping at the first
// unequal pair; true for a count of 0 (nothing is read then). The comparator that data holding
// paths hands out.
LUMO_API bool equalPropertyPathArrays(const void* a, const void* b, std::size_t count);

}  // namespace Morvane::Lumo
