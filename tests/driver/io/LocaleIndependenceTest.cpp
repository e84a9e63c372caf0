/*
 * Checks that number formatting and parsing in the SCPI I/O layer ignore the process locale. The
 * CommaLocale fixture switches the C library locale, when a comma-decimal one is installed, and
 * the C++ global locale to comma decimal points with dot grouping, then restores both after the
 * test. Under it the formatters, parsers and a ScpiFormattedIo command must still write and read
 * dot decimals without grouping.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "driver/io/DefiniteLengthBlock.h"
#include "driver/io/ParserFormatters.h"
#include "driver/io/ScpiFormattedIo.h"
#include "tests/support/RecordingScpiIo.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;

namespace {

// A host program's number punctuation: comma decimal point, dot grouping every three digits.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Sets a comma-decimal process locale for one test: an installed one for the C library when
// there is one, and always a comma numpunct for the C++ global locale.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // setlocale with a null name only reports the current locale, and its returned text can be
    // overwritten by a later call, so it is copied into a string.
    savedC_ = std::setlocale(LC_ALL, nullptr);
    // The first of these names that the system has installed is used; if none is, the C library
    // locale stays as it was and only the C++ side changes.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
      if (std::setlocale(LC_ALL, name) != nullptr) break;
    // The locale takes ownership of the facet created with new, and std::locale::global returns
    // the previous global locale for TearDown.
    savedCpp_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  }
  void TearDown() override {
    std::locale::global(savedCpp_);
    std::setlocale(LC_ALL, savedC_.c_str());
  }

 private:
  std::string savedC_;
  std::locale savedCpp_;
};

TEST_F(CommaLocale, FormattingAndParsingAreUnaffected) {
  // No grouping dots and no decimal comma: large values stay plain, and 123.456 comes out in
  // exponent form with six significant digits.
  EXPECT_EQ("1234567", DoubleParserFormatter().Format(1234567.0));
  EXPECT_EQ("0.5", DoubleParserFormatter().Format(0.5));
  EXPECT_EQ("1.23456e+02", DoubleParserFormatter().Format(123.456));
  // A float is printed with more digits, showing its stored value 123.4560013 rather than the
  // literal.
  EXPECT_EQ("123.4560013", FloatParserFormatter().Format(123.456f));
  EXPECT_EQ("1000,0.5", CommaSeparatedListParserFormatter<double>().Format({1000.0, 0.5}));

  std::string text = "1.5,2";
  EXPECT_EQ(1.5, DoubleParserFormatter().Parse(text));
  EXPECT_EQ(1e-300, DoubleParserFormatter().StringToValue("1e-300"));  // the C library's path
  EXPECT_EQ(2.5, DoubleParserFormatter().StringToValue(" 2.5"));
  EXPECT_EQ(0.25f, FloatParserFormatter().StringToValue("0.25"));
  text = "1.5, 2.5";
  EXPECT_EQ((std::vector<double>{1.5, 2.5}), CommaSeparatedListParserFormatter<double>().Parse(text));
  text = "1234567";
  EXPECT_EQ(1234567, DecimalIntegerParserFormatter().Parse(text));

  auto io = std::make_shared<Morvane::Test::RecordingScpiIo>();
  ScpiFormattedIo command(io, ScpiIoSettings(false, 2000, nullptr, 100));
  command.SetCommand("FREQ");
  command.AddArgument(1234.5);
  command.AddArgument(1234567LL);
  // Array format 0 sends the bytes as a decimal list, so 200 becomes "200"; format 1 below sends a
  // definite-length block, whose count of 1234 must not be grouped.
  command.mArrayFormat = 0;
  command.AddArgument(std::vector<unsigned char>(1, 200));
  command.SendCommand();
  EXPECT_EQ("FREQ 1234.5,1234567,200", io->written.back());
  command.mArrayFormat = 1;
  command.SetCommand("D");
  command.AddArgument(std::vector<unsigned char>(1234, 'x'));
  command.SendCommand();
  EXPECT_EQ("D #41234", io->written.back().substr(0, 8));
}

}  // namespace
