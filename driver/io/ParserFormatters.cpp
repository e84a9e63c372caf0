/*
 * Text codecs for SCPI values. Each Parse reads one value from the front of the text, removes what
 * it consumed and returns the value, so a caller can parse a response from left to right. Each
 * Format turns a value back into text. Numbers are scanned here and converted by the detail
 * helpers. Lists are split, and each element is parsed through the single-value codecs.
 */
#include "driver/io/ParserFormatters.h"

#include <cstdint>
#include <type_traits>
#include <utility>

#include "driver/io/ScpiText.h"
#include "driver/io/detail/ScpiNumbers.h"
#include "driver/io/detail/ScpiValues.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

using detail::isDigit;

namespace {

// Every Parse calls this first, so reading text[0] afterwards is in range.
void requireText(const std::string& text) {
  if (text.empty()) detail::throwInvalidStringPosition();
}

std::size_t skipDigits(const std::string& text, std::size_t pos) {
  while (pos < text.size() && isDigit(text[pos])) ++pos;
  return pos;
}

bool isSign(char c) { return c == '+' || c == '-'; }

// Removes the first length characters and returns them; the text loses them even when their
// conversion fails afterwards.
std::string takeFront(std::string& text, std::size_t length) {
  std::string front = text.substr(0, length);
  text.erase(0, length);
  return front;
}

// The value of c as a digit of base, or -1.
int digitValue(char c, int base) {
  // 99 exceeds every base, so a non-digit gives -1; so does a digit too large for the base, such
  // as '9' in base 8.
  int value = 99;
  if (isDigit(c)) value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

// The letter after "#": H hexadecimal, Q octal, B binary, 0 for anything else.
int nonDecimalBase(char letter) {
  switch (letter) {
    case 'H': case 'h': return 16;
    case 'Q': case 'q': return 8;
    case 'B': case 'b': return 2;
    default: return 0;
  }
}

}  // namespace

// --- floating point -------------------------------------------------------------------------

template <class T>
T DecimalFloattingPointParserFormatter<T>::Parse(std::string& text) {
  requireText(text);
  // Scans the longest number-shaped prefix: "-1.5e3,2" converts "-1.5e3" and leaves ",2".
  std::size_t p = isSign(text[0]) ? 1 : 0;
  p = skipDigits(text, p);
  if (p < text.size() && text[p] == '.') p = skipDigits(text, p + 1);
  if (p < text.size() && (text[p] == 'E' || text[p] == 'e')) {
    ++p;
    // An exponent letter that ends the text throws before anything is removed.
    if (p >= text.size()) detail::throwInvalidStringPosition();
    if (isSign(text[p])) ++p;
    p = skipDigits(text, p);
  }
  return StringToValue(takeFront(text, p));
}

template <class T>
std::string DecimalFloattingPointParserFormatter<T>::Format(T value) {
  std::string text;
  // A float prints its exact value as a double, as a stream's float output does.
  detail::appendShortestFixedOrScientific(text, static_cast<double>(value), GetPrecision());
  return text;
}

double DoubleParserFormatter::StringToValue(std::string text) { return detail::parseDouble(text); }
float FloatParserFormatter::StringToValue(std::string text) { return detail::parseFloat(text); }

template class DecimalFloattingPointParserFormatter<float>;
template class DecimalFloattingPointParserFormatter<double>;

// --- integers -------------------------------------------------------------------------------

long long DecimalIntegerParserFormatter::Parse(std::string& text) {
  requireText(text);
  // Optional sign then digits: "+12V" converts "+12" and leaves "V".
  const std::size_t end = skipDigits(text, isSign(text[0]) ? 1 : 0);
  return detail::parseInt64(takeFront(text, end));
}

std::string DecimalIntegerParserFormatter::Format(long long value) {
  std::string text;
  detail::appendDecimal(text, value);
  return text;
}

long long NoneDecimalParserFormatter::Parse(std::string& text) {
  requireText(text);
  // Text that does not start with "#" gives 0 and is left untouched.
  if (text[0] != '#') return 0;
  if (text.size() < 2) detail::throwInvalidStringPosition();
  const int base = nonDecimalBase(text[1]);
  // An unknown letter removes only the "#": "#X12" gives 0 and leaves "X12".
  if (base == 0) {
    text.erase(0, 1);
    return 0;
  }
  if (text.size() < 3) detail::throwInvalidStringPosition();
  uint64_t value = 0;  // wraps modulo 2^64, as an unsigned accumulator does
  std::size_t p = 2;
  // Digits run to the first byte not valid in the base: "#HFF,1" gives 255 and leaves ",1";
  // "#B102" gives 2 and leaves "2".
  for (int digit; p < text.size() && (digit = digitValue(text[p], base)) >= 0; ++p)
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  text.erase(0, p);
  return static_cast<long long>(value);
}

// Always decimal: 255 formats as "255", not "#HFF".
std::string NoneDecimalParserFormatter::Format(long long value) { return DecimalIntegerParserFormatter().Format(value); }

// --- strings --------------------------------------------------------------------------------

std::string StringParserFormatter::Parse(std::string& text) {
  requireText(text);
  const char quote = text[0];
  if (quote != '"' && quote != '\'') {
    // Unquoted: the token runs to the first newline, blank, comma or semicolon, and that separator
    // is removed with it, so "ab,cd" gives "ab" and leaves "cd"; with no separator the whole text
    // is taken.
    const std::size_t end = text.find_first_of("\n ,;");
    if (end == std::string::npos) return std::exchange(text, std::string());
    std::string token = text.substr(0, end);
    text.erase(0, end + 1);
    return token;
  }
  std::string value;
  std::size_t p = 1;
  for (;;) {
    const std::size_t q = text.find(quote, p);
    if (q == std::string::npos) {  // unterminated: what was collected
      value.append(text, p);
      text.clear();
      return value;
    }
    value.append(text, p, q - p);
    if (q + 1 == text.size()) {
      text.clear();
      return value;
    }
    // The byte after the closing quote is removed whatever it is: "'a',b" leaves "b".
    if (text[q + 1] != quote) {  // the closing quote and the separator after it
      text.erase(0, q + 2);
      return value;
    }
    // A doubled quote stands for one: "'it''s'" gives "it's".
    value += quote;
    p = q + 2;
  }
}

// No quotes are added.
std::string StringParserFormatter::Format(std::string value) { return value; }

// --- comma-separated lists ------------------------------------------------------------------

template <class T>
std::vector<T> CommaSeparatedListParserFormatter<T>::Parse(std::string& text) {
  std::vector<T> values = detail::parseList<T>(text);
  // The list is taken to the end of the text, so nothing remains for a later Parse.
  text.clear();
  return values;
}

template <class T>
std::string CommaSeparatedListParserFormatter<T>::Format(std::vector<T> values) {
  std::string text;
  detail::appendList(text, values.data(), values.size());
  return text;
}

#define ORVIX_SCPI_LIST_CODEC(T) template class CommaSeparatedListParserFormatter<T>;
// One instantiation per element type listed by ORVIX_SCPI_ARRAY_TYPES.
ORVIX_SCPI_ARRAY_TYPES(ORVIX_SCPI_LIST_CODEC)
#undef ORVIX_SCPI_LIST_CODEC

namespace detail {

template <class T>
std::vector<T> parseList(const std::string& text) {
  std::vector<T> values;
  for (std::string& token : SplitList(text, ",")) {
    if constexpr (std::is_same_v<T, unsigned char>) {
      // A token starting with "#" goes through the non-decimal codec; the result is cut to 8 bits,
      // so "300" gives 44 and "#HFF" gives 255.
      const long long value = token[0] == '#' ? NoneDecimalParserFormatter().Parse(token)
                                              : DecimalIntegerParserFormatter().Parse(token);
      values.push_back(static_cast<unsigned char>(value));  // the low 8 bits
    } else if constexpr (std::is_same_v<T, float>) {
      values.push_back(FloatParserFormatter().Parse(token));
    } else {
      values.push_back(DoubleParserFormatter().Parse(token));
    }
  }
  return values;
}

template <class T>
void appendList(std::string& out, const T* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) out += ',';
    if constexpr (std::is_same_v<T, unsigned char>) {
      appendDecimal(out, static_cast<unsigned>(values[i]));
    } else {
      // Float elements print with the float precision, others with the double precision.
      appendShortestFixedOrScientific(out, static_cast<double>(values[i]), std::is_same_v<T, float> ? kFloatPrecision : kDoublePrecision);
    }
  }
}

#define ORVIX_SCPI_LIST_INSTANCES(T)                                         \
  template std::vector<T> parseList<T>(const std::string& text);            \
  template void appendList<T>(std::string & out, const T* values, std::size_t count);
ORVIX_SCPI_ARRAY_TYPES(ORVIX_SCPI_LIST_INSTANCES)
#undef ORVIX_SCPI_LIST_INSTANCES

}  // namespace detail

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
