#pragma once

// IEEE 488.2 definite-length arbitrary blocks: "#", one digit giving the length of the byte
// count, the byte count in decimal, then the raw element bytes. The header alone says where
// the data ends, so the data may hold any byte ("#", ";", line feeds, zeros).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/io/ParserFormatters.h"
#include "driver/io/detail/ScpiValues.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

// The one-digit header can frame byte counts of at most nine digits.
inline constexpr std::size_t kMaxBlockBytes = 999'999'999;

// std::length_error "definite-length block data must be shorter than 1000000000 bytes" for a
// byte count that no block can describe, before anything is built.
ORVIX_API void CheckBlockByteCount(std::uint64_t byteCount);

template <class T>
class ORVIX_API DefiniteLengthBlockParserFormatter : public IParserFormater<std::vector<T>> {
 public:
  // The first block in text; the text loses the block and keeps what stood before and after.
  // No "#": an empty vector, text unchanged. Header errors: "invalid string position"
  // (std::out_of_range) when the header is cut off, "invalid stoi argument" (std::invalid_argument)
  // for a count without digits (as in the indefinite form "#0") or a header digit other than
  // 1 to 9, "stoi argument out of range" beyond the int range; "invalid string position" when
  // the data ends before its last element does. A negative count gives an empty vector and
  // removes everything from the "#" on.
  std::vector<T> Parse(std::string& text) override;
  // "#13ABC" for the bytes of "ABC", "#10" for no element; std::length_error for 10^9 bytes or more.
  std::string Format(std::vector<T> values) override;
  // One element's bytes in the codec's byte order.
  virtual std::string ValueToBytes(T value);
  // The first sizeof(T) bytes; a shorter text throws std::out_of_range "invalid string position".
  virtual T BytesToValue(std::string bytes);
  virtual int GetElementSize() { return static_cast<int>(sizeof(T)); }

 protected:
  // The concrete codecs only choose the byte order.
  explicit DefiniteLengthBlockParserFormatter(bool bigEndian) : bigEndian_(bigEndian) {}
  ~DefiniteLengthBlockParserFormatter() = default;

 private:
  bool bigEndian_;
};

// Elements least significant byte first.
template <class T>
class ORVIX_API Block1DParserFormater final : public DefiniteLengthBlockParserFormatter<T> {
 public:
  Block1DParserFormater() : DefiniteLengthBlockParserFormatter<T>(false) {}
};

// Elements most significant byte first: the double 1.0 is 3F F0 00 00 00 00 00 00.
template <class T>
class ORVIX_API Block1DBigEndianParserFormater final : public DefiniteLengthBlockParserFormatter<T> {
 public:
  Block1DBigEndianParserFormater() : DefiniteLengthBlockParserFormatter<T>(true) {}
};

#define ORVIX_SCPI_BLOCK_CODECS(T)                                  \
  extern template class DefiniteLengthBlockParserFormatter<T>;      \
  extern template class Block1DParserFormater<T>;                   \
  extern template class Block1DBigEndianParserFormater<T>;
ORVIX_SCPI_ARRAY_TYPES(ORVIX_SCPI_BLOCK_CODECS)
#undef ORVIX_SCPI_BLOCK_CODECS

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
