#pragma once

// A byte block with a read/write offset, through which marshalers write values field by field
// for callers in other run times (managed blocks) or into byte strings. Numbers are
// little-endian, without padding.

#include <cstdint>
#include <string>

#include "driver/OrvixApiExport.h"

namespace Morvane::OstrelLibraries::Marshal {

class ORVIX_API MarshalBuffer {
 public:
  // A view of the string's bytes (not copied: the string must outlive the buffer), offset 0.
  explicit MarshalBuffer(const std::string& bytes);
  // `size` bytes of its own (contents undefined), offset 0.
  explicit MarshalBuffer(int size);
  // A managed block: its first int32 is the size of the whole block; fields start at byte 4.
  explicit MarshalBuffer(unsigned char* block);
  // A caller's block of `size` bytes, offset 0.
  MarshalBuffer(unsigned char* block, int size);
  // Copies of a buffer that owns its bytes get their own copy of them, so that no two buffers
  // free one block; copies of a view share the viewed bytes.
  MarshalBuffer(const MarshalBuffer& other);
  MarshalBuffer& operator=(const MarshalBuffer& other);
  ~MarshalBuffer();

  // data + offset; std::out_of_range when the offset has reached the size.
  [[nodiscard]] unsigned char* Bytes() const;
  // offset += count, then std::out_of_range when it passed the size (the offset stays moved).
  void Forward(int count);
  // Back to the first field of a managed block.
  void ResetOffset();
  // The first `size` bytes, whatever the offset; empty without data.
  [[nodiscard]] std::string ToString() const;

  // Copies `count` bytes at the offset out / in and advances past them; std::out_of_range when
  // they do not fit between offset and size. A zero-length field may end the buffer.
  void Read(void* target, int count);
  void Write(const void* source, int count);

  [[nodiscard]] std::int32_t GetOffset() const { return offset; }
  [[nodiscard]] std::int32_t GetSize() const { return size; }

 private:
  void CheckField(int count) const;
  void CopyFrom(const MarshalBuffer& other);
  void Release();

  std::uint8_t* data = nullptr;
  std::int32_t offset = 0;
  std::int32_t size = 0;
  bool owned = false;
};

// The text of every bounds refusal of the buffer and the marshalers.
inline constexpr const char* kMarshalBoundsMessage = "Offset in MarshalBuffer exceeds the maximum size.";

}  // namespace Morvane::OstrelLibraries::Marshal
