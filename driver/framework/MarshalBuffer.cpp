/*
 * Every read, write and advance is checked against the size and refused with the one shared
 * out_of_range message. Only a buffer built from a size owns, copies and frees its bytes.
 */
#include "driver/framework/MarshalBuffer.h"

#include <cstring>
#include <stdexcept>

namespace Morvane::OstrelLibraries::Marshal {

namespace {

[[noreturn]] void ThrowBounds() { throw std::out_of_range(kMarshalBoundsMessage); }

std::uint8_t* Allocate(int size) {
  if (size < 0) ThrowBounds();
  return new std::uint8_t[static_cast<std::size_t>(size)];
}

}  // namespace

MarshalBuffer::MarshalBuffer(const std::string& bytes)
    : data(reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data()))),
      size(bytes.size() > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(bytes.size())) {}

MarshalBuffer::MarshalBuffer(int size) : data(Allocate(size)), size(size), owned(true) {}

MarshalBuffer::MarshalBuffer(unsigned char* block) : data(block), offset(4) {
  // memcpy reads the leading size without assuming the block is aligned for int32.
  std::memcpy(&size, block, sizeof size);
}

MarshalBuffer::MarshalBuffer(unsigned char* block, int size) : data(block), size(size) {}

MarshalBuffer::MarshalBuffer(const MarshalBuffer& other) { CopyFrom(other); }

MarshalBuffer& MarshalBuffer::operator=(const MarshalBuffer& other) {
  // Without this check, assigning a buffer to itself would free its bytes before copying them.
  if (this != &other) {
    Release();
    CopyFrom(other);
  }
  return *this;
}

MarshalBuffer::~MarshalBuffer() { Release(); }

void MarshalBuffer::CopyFrom(const MarshalBuffer& other) {
  offset = other.offset;
  size = other.size;
  owned = other.owned;
  if (!other.owned) {
    data = other.data;
    return;
  }
  data = Allocate(other.size);
  if (other.size > 0) std::memcpy(data, other.data, static_cast<std::size_t>(other.size));
}

void MarshalBuffer::Release() {
  if (owned) delete[] data;
  // Clearing both the pointer and the ownership flag makes a second Release harmless.
  data = nullptr;
  owned = false;
}

unsigned char* MarshalBuffer::Bytes() const {
  if (offset >= size) ThrowBounds();
  return data + offset;
}

void MarshalBuffer::Forward(int count) {
  const std::int64_t next = static_cast<std::int64_t>(offset) + count;
  // The sum is formed in 64 bits and clamped into the int32 offset before the check. Example:
  // offset 10, size 12, Forward(4) leaves the offset at 14 and throws.
  offset = static_cast<std::int32_t>(next < INT32_MIN ? INT32_MIN : next > INT32_MAX ? INT32_MAX : next);
  if (next > size || next < 0) ThrowBounds();
}

void MarshalBuffer::ResetOffset() { offset = 4; }

std::string MarshalBuffer::ToString() const {
  if (data == nullptr || size <= 0) return {};
  return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A string or array of length 0 written last ends exactly at the size, as the sizes that
// GetBufferSizeForRPC gives make it; so an empty field is accepted at offset == size.
void MarshalBuffer::CheckField(int count) const {
  if (count < 0 || offset < 0 || (data == nullptr && count > 0)) ThrowBounds();
  // Example with size 8: offset 8 accepts count 0 but refuses count 1, and offset 6 refuses count
  // 4, since 10 > 8.
  if (count > 0 && offset >= size) ThrowBounds();
  if (static_cast<std::int64_t>(offset) + count > size) ThrowBounds();
}

void MarshalBuffer::Read(void* target, int count) {
  CheckField(count);
  if (count > 0) std::memcpy(target, data + offset, static_cast<std::size_t>(count));
  offset += count;
}

void MarshalBuffer::Write(const void* source, int count) {
  CheckField(count);
  if (count > 0) std::memcpy(data + offset, source, static_cast<std::size_t>(count));
  offset += count;
}

}  // namespace Morvane::OstrelLibraries::Marshal
