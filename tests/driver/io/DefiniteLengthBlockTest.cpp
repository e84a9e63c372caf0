/*
 * Tests the definite-length block codec for binary SCPI data: a block is '#', one digit giving how
 * many count digits follow, the byte count, then the raw element bytes.
 * Block1DBigEndianParserFormater writes each element most significant byte first,
 * Block1DParserFormater least significant first. Format builds a block, ValueToBytes and
 * BytesToValue handle one element, and Parse decodes the first block in a string and cuts it out,
 * leaving the text on either side. The error cases check the exception types and messages from
 * std::stoi and std::string, and that a failed parse leaves the text unchanged.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/DefiniteLengthBlock.h"
#include "tests/driver/io/ScpiTestHelpers.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;

namespace {

TEST(BlockFormat, HeaderAndElementBytes) {
  // "#13ABC" is one count digit, a count of 3, then the three bytes; an empty vector gives "#10".
  EXPECT_EQ("#13ABC", Block1DBigEndianParserFormater<unsigned char>().Format({'A', 'B', 'C'}));
  EXPECT_EQ("#10", Block1DBigEndianParserFormater<double>().Format({}));
  // Two doubles make 16 bytes, so the count needs two digits; in IEEE 754 form 1.0 is 3F F0 and
  // -2.5 is C0 04, each followed by six zero bytes, and the other codec reverses each group of
  // eight.
  EXPECT_EQ(Bytes("#216\x3F\xF0\0\0\0\0\0\0\xC0\x04\0\0\0\0\0\0", 20),
            Block1DBigEndianParserFormater<double>().Format({1.0, -2.5}));
  EXPECT_EQ(Bytes("#216\0\0\0\0\0\0\xF0\x3F\0\0\0\0\0\0\x04\xC0", 20),
            Block1DParserFormater<double>().Format({1.0, -2.5}));
  EXPECT_EQ(Bytes("#14\xC0\x20\0\0", 7), Block1DBigEndianParserFormater<float>().Format({-2.5f}));
  // 1000 doubles are 8000 bytes, four count digits, so the whole is a six-character header plus
  // the data.
  const std::string thousand = Block1DBigEndianParserFormater<double>().Format(std::vector<double>(1000, 0.5));
  EXPECT_EQ("#48000", thousand.substr(0, 6));
  EXPECT_EQ(6u + 8000u, thousand.size());
}

TEST(BlockElements, ByteOrderPerCodec) {
  EXPECT_EQ(Bytes("\x3F\xF0\0\0\0\0\0\0", 8), Block1DBigEndianParserFormater<double>().ValueToBytes(1.0));
  EXPECT_EQ(Bytes("\0\0\0\0\0\0\xF0\x3F", 8), Block1DParserFormater<double>().ValueToBytes(1.0));
  EXPECT_EQ(Bytes("\x3F\x80\0\0", 4), Block1DBigEndianParserFormater<float>().ValueToBytes(1.0f));
  EXPECT_EQ(-2.5, Block1DBigEndianParserFormater<double>().BytesToValue(Bytes("\xC0\x04\0\0\0\0\0\0", 8)));
  EXPECT_EQ(0x7F, Block1DParserFormater<unsigned char>().BytesToValue("\x7F"));
  EXPECT_EQ(8, Block1DParserFormater<double>().GetElementSize());
  EXPECT_EQ(4, Block1DParserFormater<float>().GetElementSize());
  EXPECT_EQ(1, Block1DParserFormater<unsigned char>().GetElementSize());
  // Three bytes are too few for a double, and the failure surfaces as std::string's out_of_range.
  ExpectThrowWithText<std::out_of_range>([] { Block1DParserFormater<double>().BytesToValue("abc"); },
                                         "invalid string position");
}

TEST(BlockParse, DataMayHoldAnyByte) {
  const std::string data = Bytes("#\n;\0\"'", 6);
  std::string text = Block1DBigEndianParserFormater<unsigned char>().Format({data.begin(), data.end()}) + ";rest";
  // The block's end is found by its count, not by any delimiter, so '#', newline, ';', a zero byte
  // and quotes inside the data are read as data and the text after the block stays.
  EXPECT_EQ((std::vector<unsigned char>(data.begin(), data.end())), Block1DBigEndianParserFormater<unsigned char>().Parse(text));
  EXPECT_EQ(";rest", text);
}

TEST(BlockParse, RoundTripsEveryType) {
  std::string text = Block1DBigEndianParserFormater<double>().Format({1.0, -2.5, 1e-300});
  EXPECT_EQ((std::vector<double>{1.0, -2.5, 1e-300}), Block1DBigEndianParserFormater<double>().Parse(text));
  text = Block1DParserFormater<float>().Format({0.1f, -3.0f});
  EXPECT_EQ((std::vector<float>{0.1f, -3.0f}), Block1DParserFormater<float>().Parse(text));
  // Parse removed the whole block, leaving nothing.
  EXPECT_EQ("", text);
}

TEST(BlockParse, TextAroundTheBlockStays) {
  const struct { std::string text; std::vector<unsigned char> values; std::string rest; } cases[] = {
      {"X,#15HELLO", {'H', 'E', 'L', 'L', 'O'}, "X,"},
      {"no block", {}, "no block"},
      {"#13ABCDEF", {'A', 'B', 'C'}, "DEF"},
      {"#2-5abc", {}, ""},          // a negative count: everything from "#" on goes
      {"A#3-01xyz", {}, "A"},
      {"#10", {}, ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.values, Block1DBigEndianParserFormater<unsigned char>().Parse(text)) << c.text;
    EXPECT_EQ(c.rest, text) << c.text;
  }
  // Two doubles' worth of count with a trailing odd byte: the odd byte goes with the block.
  std::string text = Bytes("#217\x3F\xF0\0\0\0\0\0\0\xC0\x04\0\0\0\0\0\0\x01", 21) + "Z";
  EXPECT_EQ((std::vector<double>{1.0, -2.5}), Block1DBigEndianParserFormater<double>().Parse(text));
  EXPECT_EQ("Z", text);
}

TEST(BlockParse, HeaderAndDataErrors) {
  // Header faults come out of std::stoi as invalid_argument and running past the string as
  // out_of_range; "#15ABC" promises five bytes but holds three.
  const struct { std::string text; int kind; const char* message; } cases[] = {
      // kind 0: std::out_of_range, 1: std::invalid_argument
      {"#", 0, "invalid string position"},
      {"#0", 1, "invalid stoi argument"},
      {"#0ABC", 1, "invalid stoi argument"},
      {"#A12", 1, "invalid stoi argument"},    // no count digit: refused, not used unchecked
      {"# 12", 1, "invalid stoi argument"},
      {"#3", 1, "invalid stoi argument"},      // the count is cut off
      {"#2x5", 1, "invalid stoi argument"},
      {"#15ABC", 0, "invalid string position"},  // the data ends before the last element
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    auto parse = [&] { Block1DBigEndianParserFormater<unsigned char>().Parse(text); };
    if (c.kind == 0) ExpectThrowWithText<std::out_of_range>(parse, c.message);
    else ExpectThrowWithText<std::invalid_argument>(parse, c.message);
    EXPECT_EQ(c.text, text) << "a failed parse leaves the text: " << c.text;
  }
  // An element only partly present is refused rather than decoded from missing bytes.
  std::string partial = Bytes("#216\x3F\xF0\0\0\0\0\0\0\xC0\x04", 14);
  ExpectThrowWithText<std::out_of_range>([&] { Block1DBigEndianParserFormater<double>().Parse(partial); },
                                         "invalid string position");
}

TEST(BlockParse, CountKeepsStoiLeniency) {
  // std::stoi skips leading blanks and takes a "+".
  std::string text = "#3 +2AB";
  // The three count characters are " +2", which std::stoi reads as 2, so two bytes are taken.
  EXPECT_EQ((std::vector<unsigned char>{'A', 'B'}), Block1DBigEndianParserFormater<unsigned char>().Parse(text));
}

}  // namespace
