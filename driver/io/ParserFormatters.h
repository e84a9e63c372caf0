#pragma once

// Codecs of SCPI values: each formats one value as message text and parses one value from
// the front of a response text, removing what it used, so that consecutive parses walk
// through a response such as "+1.00000000000000E+03,+2". They keep no state.

#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/io/detail/ScpiValues.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

template <class T>
class IParserFormater {
 public:
  // Parses one value from the front of text and removes the characters it used.
  virtual T Parse(std::string& text) = 0;
  virtual std::string Format(T value) = 0;

 protected:
  // Codecs are destroyed as their concrete type (stack objects, std::make_shared).
  ~IParserFormater() = default;
};

// Shared by the float and double codecs; they differ in precision and conversion only.
template <class T>
class ORVIX_API DecimalFloattingPointParserFormatter : public IParserFormater<T> {
 public:
  // Takes sign, digits, fraction and exponent off the front of text, then converts them.
  // Leading blanks are not skipped: the command object removes them first.
  T Parse(std::string& text) override;
  // The shorter of the fixed and scientific forms with GetPrecision() digits after the point
  // and their trailing zeros removed: 1000.0 => "1000", 100000.0 => "1e+05", 0.0 => "0e+00".
  std::string Format(T value) override;
  virtual int GetPrecision() = 0;
  virtual T StringToValue(std::string text) = 0;

 protected:
  ~DecimalFloattingPointParserFormatter() = default;
};

class ORVIX_API DoubleParserFormatter final : public DecimalFloattingPointParserFormatter<double> {
 public:
  int GetPrecision() override { return detail::kDoublePrecision; }
  // As std::stod on the C locale: "invalid stod argument", "stod argument out of range".
  double StringToValue(std::string text) override;
};

class ORVIX_API FloatParserFormatter final : public DecimalFloattingPointParserFormatter<float> {
 public:
  int GetPrecision() override { return detail::kFloatPrecision; }
  // As std::stof on the C locale: "invalid stof argument", "stof argument out of range".
  float StringToValue(std::string text) override;
};

class ORVIX_API DecimalIntegerParserFormatter final : public IParserFormater<long long> {
 public:
  // An optional sign and decimal digits: "-12abc" => -12, leaving "abc".
  long long Parse(std::string& text) override;
  std::string Format(long long value) override;
};

// IEEE 488.2 non-decimal numbers: "#HFF" => 255, "#Q777" => 511, "#B1010" => 10.
class ORVIX_API NoneDecimalParserFormatter final : public IParserFormater<long long> {
 public:
  long long Parse(std::string& text) override;
  // Decimal text, not a "#" form.
  std::string Format(long long value) override;
};

class ORVIX_API StringParserFormatter final : public IParserFormater<std::string> {
 public:
  // One unquoted token up to a line feed, blank, comma or semicolon (which is removed too),
  // or one string in double quotes or apostrophes with the quote doubled inside.
  std::string Parse(std::string& text) override;
  // The text unchanged: SCPI quoting belongs to the caller (see ScpiText.h).
  std::string Format(std::string value) override;
};

// Elements joined by "," (bytes as unsigned decimals); parsing consumes the whole text.
template <class T>
class ORVIX_API CommaSeparatedListParserFormatter final : public IParserFormater<std::vector<T>> {
 public:
  std::vector<T> Parse(std::string& text) override;
  std::string Format(std::vector<T> values) override;
};

extern template class DecimalFloattingPointParserFormatter<float>;
extern template class DecimalFloattingPointParserFormatter<double>;
#define ORVIX_SCPI_LIST_CODEC(T) extern template class CommaSeparatedListParserFormatter<T>;
ORVIX_SCPI_ARRAY_TYPES(ORVIX_SCPI_LIST_CODEC)
#undef ORVIX_SCPI_LIST_CODEC

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
