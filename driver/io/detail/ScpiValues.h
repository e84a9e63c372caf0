#pragma once

// Array text of SCPI messages, shared by the array codecs and the command object (which
// appends straight into its message instead of formatting a copy first).

#include <cstddef>
#include <string>
#include <vector>

// X(T) for every element type that crosses as a comma-separated list or a definite-length block.
#define ORVIX_SCPI_ARRAY_TYPES(X) X(unsigned char) X(float) X(double)

namespace Morvane::OstrelLibraries::ScpiIoSupport::detail {

// Digits after the point of the float and double codecs.
inline constexpr int kFloatPrecision = 7;
inline constexpr int kDoublePrecision = 15;

// "1,2,255" / "1000,0.5": elements joined by "," without blanks.
template <class T>
void appendList(std::string& out, const T* values, std::size_t count);

// Every element of a comma-separated list; characters of a token after its number are ignored.
template <class T>
std::vector<T> parseList(const std::string& text);

// "#" + digit count + byte count + the elements' bytes (most significant first when bigEndian).
// Data of 10^9 bytes or more cannot be framed by a one-digit header: std::length_error, and out
// is left unchanged.
template <class T>
void appendBlock(std::string& out, const T* values, std::size_t count, bool bigEndian);

// The first definite-length block in text, which loses the block; what stood before and after
// it stays. No "#" => an empty vector and text unchanged.
template <class T>
std::vector<T> parseBlock(std::string& text, bool bigEndian);

// One element's bytes, and back; bytes must hold at least sizeof(T) characters.
template <class T>
void encodeElements(const T* values, std::size_t count, char* out, bool bigEndian) noexcept;
template <class T>
void decodeElements(const char* bytes, std::size_t count, T* out, bool bigEndian) noexcept;

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport::detail
