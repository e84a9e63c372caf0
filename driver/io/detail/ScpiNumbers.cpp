#include "driver/io/detail/ScpiNumbers.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdexcept>

namespace Morvane::OstrelLibraries::ScpiIoSupport::detail {

void throwInvalidStringPosition() { throw std::out_of_range(kInvalidStringPosition); }
void throwInvalid(const ConversionTexts& texts) { throw std::invalid_argument(texts.invalid); }
void throwOutOfRange(const ConversionTexts& texts) { throw std::out_of_range(texts.outOfRange); }

namespace {

// The C locale as a handle, so the C library's conversions ignore setlocale() of the host.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

double strtoC(const char* text, char** end, double) { return strtod_l(text, end, cLocale()); }
float strtoC(const char* text, char** end, float) { return strtof_l(text, end, cLocale()); }

std::string_view skipCSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  return text.substr(i);
}

// from_chars decides the common case (a normal, in-range result); zero, subnormal, infinite,
// hexadecimal and failed inputs go to the C library, whose ERANGE verdict on underflow the
// error texts depend on.
template <class T>
T parseFloating(std::string_view text, const ConversionTexts& texts) {
  text = skipCSpace(text);
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+' && (first + 1 == last || (first[1] != '+' && first[1] != '-'))) ++first;
  T value{};
  const auto fast = std::from_chars(first, last, value, std::chars_format::general);
  if (fast.ec == std::errc() && std::isnormal(value)) return value;

  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  value = strtoC(copy.c_str(), &end, T{});
  if (end == copy.c_str()) throwInvalid(texts);
  if (errno == ERANGE) throwOutOfRange(texts);
  return value;
}

template <class Int>
Int parseSigned(std::string_view text, const ConversionTexts& texts) {
  text = skipCSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec == std::errc::invalid_argument) throwInvalid(texts);
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
  if (result.ec == std::errc::result_out_of_range || magnitude > limit) throwOutOfRange(texts);
  return static_cast<Int>(negative ? 0 - magnitude : magnitude);
}

// Removes the zeros that end a fixed text, then a dangling '.'.
std::string_view trimFixed(std::string_view text) {
  while (!text.empty() && text.back() == '0') text.remove_suffix(1);
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

// Removes the zeros just before the exponent, then a dangling '.'; the exponent stays.
std::string_view trimScientificMantissa(std::string_view text) {
  std::size_t end = text.rfind('e');
  while (end > 0 && text[end - 1] == '0') --end;
  if (end > 0 && text[end - 1] == '.') --end;
  return text.substr(0, end);
}

// A buffer on the stack for the usual precisions, on the heap for larger ones.
class PrintBuffer {
 public:
  explicit PrintBuffer(int precision) {
    // 309 integer digits of the largest double, sign, point, exponent.
    const std::size_t need = static_cast<std::size_t>(precision) + 330;
    if (need > sizeof stack_) heap_.resize(need);
  }
  std::string_view print(double value, std::chars_format format, int precision) {
    char* begin = heap_.empty() ? stack_ : heap_.data();
    char* end = begin + (heap_.empty() ? sizeof stack_ : heap_.size());
    return {begin, static_cast<std::size_t>(std::to_chars(begin, end, value, format, precision).ptr - begin)};
  }

 private:
  char stack_[400];
  std::string heap_;
};

}  // namespace

double parseDouble(std::string_view text) { return parseFloating<double>(text, kStod); }
float parseFloat(std::string_view text) { return parseFloating<float>(text, kStof); }
int64_t parseInt64(std::string_view text) { return parseSigned<int64_t>(text, kStoll); }
int32_t parseInt32(std::string_view text) { return parseSigned<int32_t>(text, kStoi); }

void appendShortestFixedOrScientific(std::string& out, double value, int precision) {
  // Infinity and NaN print without an exponent letter; the search for it fails.
  if (!std::isfinite(value)) throwInvalidStringPosition();
  PrintBuffer scientificBuffer(precision);
  PrintBuffer fixedBuffer(precision);
  const std::string_view scientific = scientificBuffer.print(value, std::chars_format::scientific, precision);
  const std::string_view mantissa = trimScientificMantissa(scientific);
  const std::string_view exponent = scientific.substr(scientific.rfind('e'));
  const std::string_view fixed = trimFixed(fixedBuffer.print(value, std::chars_format::fixed, precision));
  if (fixed != "0" && fixed.size() <= mantissa.size() + exponent.size()) {
    out.append(fixed);
  } else {
    out.append(mantissa).append(exponent);
  }
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport::detail
