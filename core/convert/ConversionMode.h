#pragma once

#include <cstdint>

namespace Morvane::Lumo {

// How strictly a conversion between element types treats values that do not survive the
// round trip. Any other value makes every conversion of a non-empty value fail.
enum class ConversionMode : std::uint32_t {
  Checked = 0,            // a value must convert back to itself
  Unchecked = 1,          // plain casts; text, durations and time points only to themselves
  UncheckedWithText = 2,  // as Unchecked, and numbers and bools to and from text
};

inline bool isValidConversionMode(ConversionMode mode) noexcept {
  return static_cast<std::uint32_t>(mode) <= 2;
}

}  // namespace Morvane::Lumo
