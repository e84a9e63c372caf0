#pragma once

#include <cstdint>

namespace Morvane::Lumo {

// The policy of a conversion. Every value outside the three named ones is kept as it is and
// makes every non-empty conversion fail, so the type is compared as a plain unsigned value.
enum class ConversionMode : uint32_t {
  Checked = 0,            // a value passes only when it converts back to itself
  Unchecked = 1,          // plain casts; text, time and path types only copy
  UncheckedWithText = 2,  // as Unchecked, plus numbers to and from text
};

}  // namespace Morvane::Lumo
