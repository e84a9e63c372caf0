/*
 * Implements the flat block functions declared in ZStringData.h, each running its body through
 * runCApi with the caller's error record. allocateBlock makes a single allocation that holds the
 * header and the text, starting with one reference. _copy adds a reference, _destruct removes one
 * and frees the block when the last goes, and the two getters read the text and the stored length
 * without changing the count.
 */
#include "core/ZStringData.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/detail/CApiFrame.h"

namespace Morvane::Lumo::Internal {

// One allocation: header followed by length + 1 characters.
struct ZStringData {
  std::atomic<std::uint32_t> refCount;
  std::uint64_t length;
  char* text() noexcept { return reinterpret_cast<char*>(this + 1); }
};
// Tests and debuggers read the count at offset 0 and the text right after the header.
static_assert(sizeof(ZStringData) == 16 && offsetof(ZStringData, length) == 8);

namespace {

ZStringData* allocateBlock(std::size_t length) {
  // Keeps header + length + 1 from wrapping; with a 16-byte header the largest accepted length is
  // SIZE_MAX - 17, and anything above throws bad_alloc instead of making a short block.
  if (length > SIZE_MAX - sizeof(ZStringData) - 1) throw std::bad_alloc();
  void* memory = ::operator new(sizeof(ZStringData) + length + 1);
  auto* block = new (memory) ZStringData;
  // Relaxed is enough because no other thread can see the block yet; this count of one is the
  // caller's reference.
  block->refCount.store(1, std::memory_order_relaxed);
  block->length = length;
  return block;
}

}  // namespace
}  // namespace Morvane::Lumo::Internal

using namespace Morvane::Lumo::Internal;

ZStringData* ZStringData_C_API_constructCString(CApiErrorInfo* info, const char* text, std::size_t length) {
  return runCApi(info, [&] {
    ZStringData* block = allocateBlock(length);
    // Skipping memcpy for zero length means text is never read then, so an empty copy needs no
    // valid source pointer.
    if (length != 0) std::memcpy(block->text(), text, length);
    block->text()[length] = '\0';
    return block;
  });
}

ZStringDataWithText ZStringData_C_API_constructCStringWithSize(CApiErrorInfo* info, std::size_t size) {
  return runCApi(info, [&] {
    ZStringData* block = allocateBlock(size);
    // The text is left unwritten here; the stored length is fixed already, so the caller must fill
    // exactly size characters plus the zero byte.
    return ZStringDataWithText{block, block->text()};
  });
}

ZStringData* ZStringData_C_API_copy(CApiErrorInfo* info, ZStringData* block) {
  return runCApi(info, [&] {
    // Relaxed is enough: the caller already holds a reference, so the block cannot be freed during
    // the increment.
    block->refCount.fetch_add(1, std::memory_order_relaxed);
    return block;
  });
}

void ZStringData_C_API_destruct(CApiErrorInfo* info, ZStringData* block) {
  runCApi(info, [&] {
    if (block == nullptr) return;
    // acq_rel: the freeing thread must see every other holder's reads complete.
    if (block->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      block->~ZStringData();
      ::operator delete(static_cast<void*>(block));
    }
  });
}

const char* ZStringData_C_API_getConstDataPointer(CApiErrorInfo* info, ZStringData* block) {
  return runCApi(info, [&]() -> const char* { return block->text(); });
}

std::size_t ZStringData_C_API_getLength(CApiErrorInfo* info, ZStringData* block) {
  return runCApi(info, [&]() -> std::size_t { return block->length; });
}
