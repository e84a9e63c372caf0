#include "driver/io/DefiniteLengthBlock.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "core/detail/LargeBlocks.h"
#include "driver/io/detail/ScpiNumbers.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace {

[[noreturn]] void ThrowBlockTooLong() {
  throw std::length_error("definite-length block data must be shorter than 1000000000 bytes");
}

}  // namespace

void CheckBlockByteCount(std::uint64_t byteCount) {
  if (byteCount > kMaxBlockBytes) ThrowBlockTooLong();
}

namespace detail {

namespace {

template <std::size_t Size>
struct UnsignedOfSize;
template <> struct UnsignedOfSize<1> { using type = uint8_t; };
template <> struct UnsignedOfSize<4> { using type = uint32_t; };
template <> struct UnsignedOfSize<8> { using type = uint64_t; };

template <class U>
U byteSwap(U value) noexcept {
  if constexpr (sizeof(U) == 1) return value;
  else if constexpr (sizeof(U) == 4) return __builtin_bswap32(value);
  else return __builtin_bswap64(value);
}

// Copies count elements of sizeof(T) bytes from in to out, reversing each element's bytes
// when the wanted order is not the host's. Written as a plain loop so the compiler can
// vectorise the swap; memcpy keeps it free of alignment and aliasing assumptions.
template <class T>
void copyElements(const void* in, void* out, std::size_t count, bool bigEndian) noexcept {
  using U = typename UnsignedOfSize<sizeof(T)>::type;
  const bool swap = sizeof(T) > 1 && bigEndian != (std::endian::native == std::endian::big);
  if (!swap) {
    if (count != 0) std::memcpy(out, in, count * sizeof(T));
    return;
  }
  const auto* src = static_cast<const unsigned char*>(in);
  auto* dst = static_cast<unsigned char*>(out);
  for (std::size_t i = 0; i < count; ++i) {
    U word;
    std::memcpy(&word, src + i * sizeof(U), sizeof(U));
    word = byteSwap(word);
    std::memcpy(dst + i * sizeof(U), &word, sizeof(U));
  }
}

}  // namespace

template <class T>
void encodeElements(const T* values, std::size_t count, char* out, bool bigEndian) noexcept {
  copyElements<T>(values, out, count, bigEndian);
}

template <class T>
void decodeElements(const char* bytes, std::size_t count, T* out, bool bigEndian) noexcept {
  copyElements<T>(bytes, out, count, bigEndian);
}

// The text is sized once for the whole block and one byte more, where a writer can put its
// terminator without moving the text (VisaInstrumentIo::WriteAndTakeString), in memory advised
// for huge pages when large; data in the host's order is appended straight, without first
// zeroing its room.
template <class T>
void appendBlock(std::string& out, const T* values, std::size_t count, bool bigEndian) {
  if (count > kMaxBlockBytes / sizeof(T)) ThrowBlockTooLong();
  const std::size_t byteCount = count * sizeof(T);
  std::string header = "#0";  // the digit count follows once the byte count is written
  appendDecimal(header, byteCount);
  header[1] = static_cast<char>('0' + (header.size() - 2));
  Lumo::Internal::reserveAdvised(out, out.size() + header.size() + byteCount + 1);
  out += header;
  const bool swap = sizeof(T) > 1 && bigEndian != (std::endian::native == std::endian::big);
  if (!swap) {
    if (byteCount != 0) out.append(reinterpret_cast<const char*>(values), byteCount);
  } else {
    const std::size_t dataStart = out.size();
    out.resize(dataStart + byteCount);
    encodeElements(values, count, out.data() + dataStart, bigEndian);
  }
}

template <class T>
std::vector<T> parseBlock(std::string& text, bool bigEndian) {
  const std::size_t hash = text.find('#');
  if (hash == std::string::npos) return {};
  if (hash + 1 >= text.size()) throwInvalidStringPosition();
  const char digit = text[hash + 1];
  // "#0" (indefinite length) and anything that is no count length are refused alike.
  if (digit < '1' || digit > '9') throwInvalid(kStoi);
  const std::size_t digits = static_cast<std::size_t>(digit - '0');
  const int32_t declared = parseInt32(std::string_view(text).substr(hash + 2, digits));
  if (declared < 0) {
    text.erase(hash);
    return {};
  }
  const std::size_t byteCount = static_cast<std::size_t>(declared);
  const std::size_t dataStart = hash + 2 + digits;
  const std::size_t count = byteCount / sizeof(T);
  // Only whole elements are decoded: data that ends early is refused, not padded.
  if (count != 0 && (dataStart > text.size() || text.size() - dataStart < count * sizeof(T)))
    throwInvalidStringPosition();

  std::vector<T> values;
  Lumo::Internal::reserveAdvised(values, count);  // large blocks fault in huge pages
  values.resize(count);
  decodeElements(text.data() + dataStart, count, values.data(), bigEndian);
  text.erase(hash, 2 + digits + byteCount);
  return values;
}

#define ORVIX_SCPI_BLOCK_FUNCTIONS(T)                                                          \
  template void encodeElements<T>(const T* values, std::size_t count, char* out, bool bigEndian) noexcept; \
  template void decodeElements<T>(const char* bytes, std::size_t count, T* out, bool bigEndian) noexcept; \
  template void appendBlock<T>(std::string & out, const T* values, std::size_t count, bool bigEndian); \
  template std::vector<T> parseBlock<T>(std::string & text, bool bigEndian);
ORVIX_SCPI_ARRAY_TYPES(ORVIX_SCPI_BLOCK_FUNCTIONS)
#undef ORVIX_SCPI_BLOCK_FUNCTIONS

}  // namespace detail

template <class T>
std::vector<T> DefiniteLengthBlockParserFormatter<T>::Parse(std::string& text) {
  return detail::parseBlock<T>(text, bigEndian_);
}

template <class T>
std::string DefiniteLengthBlockParserFormatter<T>::Format(std::vector<T> values) {
  std::string text;
  detail::appendBlock(text, values.data(), values.size(), bigEndian_);
  return text;
}

template <class T>
std::string DefiniteLengthBlockParserFormatter<T>::ValueToBytes(T value) {
  std::string bytes(sizeof(T), '\0');
  detail::encodeElements(&value, 1, bytes.data(), bigEndian_);
  return bytes;
}

template <class T>
T DefiniteLengthBlockParserFormatter<T>::BytesToValue(std::string bytes) {
  if (bytes.size() < sizeof(T)) detail::throwInvalidStringPosition();
  T value;
  detail::decodeElements(bytes.data(), 1, &value, bigEndian_);
  return value;
}

#define ORVIX_SCPI_BLOCK_CODECS(T)                          \
  template class DefiniteLengthBlockParserFormatter<T>;     \
  template class Block1DParserFormater<T>;                  \
  template class Block1DBigEndianParserFormater<T>;
ORVIX_SCPI_ARRAY_TYPES(ORVIX_SCPI_BLOCK_CODECS)
#undef ORVIX_SCPI_BLOCK_CODECS

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
