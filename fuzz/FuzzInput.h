#pragma once

// What the fuzz targets share: a check that stops the run on a wrong answer, and a reader that
// hands out the input one byte at a time and zeros once it is used up, so a target never has to
// check the length itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Aborts, so libFuzzer records the input: the library answered wrongly without failing.
#define REQUIRE(cond)          \
  do {                         \
    if (!(cond)) std::abort(); \
  } while (0)

namespace Morvane::Fuzz {

struct Input {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
};

}  // namespace Morvane::Fuzz
