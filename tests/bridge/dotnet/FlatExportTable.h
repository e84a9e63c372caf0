#pragma once

// The table of every generated flat function (written by bridge/dotnet/generate_exports.py),
// with a caller that passes canned arguments, for tests that sweep all of them.

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace Morvane::Test {

// What a flat function returned.
struct FlatResult {
  std::variant<std::monostate, unsigned int, int, double, void*> value;
};

// Arguments that pass every check: texts, slots, out values, blocks large enough for any form,
// an empty array, an empty list. Each call hands out fresh ones.
class SweepArguments {
 public:
  const char* Text() { return ""; }
  void** Slot() {
    slot = const_cast<char*>("");
    return &slot;
  }
  double* Double() {
    number = -1.0;
    return &number;
  }
  int* Int() {
    integer = -1;
    return &integer;
  }
  // A duration or record block of 64 bytes, filled with 0xEE after the size word.
  unsigned char* Block() {
    block.assign(64, 0xEE);
    const std::int32_t size = 64;
    std::memcpy(block.data(), &size, 4);
    return block.data();
  }
  // A time point block of 64 bytes at the epoch: 0xEE bytes would be a tick count no clock holds.
  unsigned char* TimePoint() {
    block.assign(64, 0);
    const std::int32_t size = 64;
    std::memcpy(block.data(), &size, 4);
    return block.data();
  }
  // An array block of no elements and no reallocate function.
  unsigned char* Array() {
    array.assign(28, 0);
    const std::int32_t size = 28;
    std::memcpy(array.data(), &size, 4);
    return array.data();
  }
  void* List() { return &list; }

  void* slot = nullptr;
  double number = 0;
  int integer = 0;
  std::vector<unsigned char> block;
  std::vector<unsigned char> array;
  std::vector<std::string> list;
};

struct FlatExport {
  const char* name;
  const char* cls;
  const char* lock;    // lock, inherited, nolock, sub
  const char* shapes;  // result shape, then the argument shapes, separated by ';'
  FlatResult (*call)(void* self, SweepArguments& arguments);
  void (*release)(void* result);  // frees a result the caller owns (lists, handles), or null
};

const std::vector<FlatExport>& FlatExports();

}  // namespace Morvane::Test
