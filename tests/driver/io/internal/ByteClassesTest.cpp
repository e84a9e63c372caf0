// The scans by byte class that read a long block's data agree, byte for byte, with reading the
// bytes one at a time: where a query's header begins, where white space and headers end, and how
// many "?" may end an identity query, over random bytes of the classes that matter, at every
// offset and across the 64-byte masks.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "driver/io/internal/ByteClasses.h"

namespace Morvane::Test {
namespace {

namespace ByteClasses = OstrelLibraries::ScpiIoSupport::ByteClasses;

// Letters, digits, "_", ":", "*" and "?".
bool IsHeaderByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '*' || c == '?';
}

#if defined(ORVIX_CLASSES_AVX2)
__attribute__((target("avx2"))) ByteClasses::Masks Avx2(const char* p) { return ByteClasses::ClassifyAvx2(p); }
#endif

// Every classifier the processor can run gives every byte value the class of reading it alone.
TEST(ByteClassesTest, ClassifiersAgreeOnEveryByte) {
  std::vector<std::pair<const char*, ByteClasses::Masks (*)(const char*)>> classifiers = {
      {"portable", &ByteClasses::ClassifyPortable}};
#if defined(ORVIX_CLASSES_AVX2)
  if (ByteClasses::HasAvx2()) classifiers.emplace_back("AVX2", &Avx2);
#endif
  for (int first = 0; first < 256; first += 64) {
    char bytes[64];
    ByteClasses::Masks expected;
    for (int i = 0; i < 64; ++i) {
      const char c = static_cast<char>(first + (i * 37) % 64);  // every value of the range, out of order
      bytes[i] = c;
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (c == ';' || c == '\n') expected.separator |= bit;
      if (static_cast<unsigned char>(c) <= 0x20 && c != '\n') expected.white |= bit;
      if (IsHeaderByte(c) && c != '?') expected.header |= bit;
      if (c == '?') expected.query |= bit;
    }
    for (const auto& [name, classify] : classifiers) EXPECT_TRUE(classify(bytes) == expected) << name << " from " << first;
  }
}

// Each "?" whose header, read back byte by byte, begins a unit: after white space and a ";" or
// newline, or at `from`.
std::vector<std::size_t> QueryStartsOneByOne(std::string_view text, std::size_t from, std::size_t to) {
  std::vector<std::size_t> starts;
  for (std::size_t pos = from; pos < to; ++pos) {
    if (text[pos] != '?') continue;
    std::size_t header = pos;
    while (header > from && IsHeaderByte(text[header - 1]) && text[header - 1] != '?') --header;
    if (header > from && text[header - 1] == '?') continue;
    std::size_t lead = header;
    while (lead > from && ByteClasses::IsWhite(text[lead - 1])) --lead;
    if (lead > from && text[lead - 1] != ';' && text[lead - 1] != '\n') continue;
    starts.push_back(pos);
  }
  return starts;
}

std::string RandomText(std::mt19937& random, std::size_t size) {
  static const char kBytes[] = {';', '\n', ' ', '\t', '\0', '\x1F', '?', '*', ':', '_', 'A', 'z', 'I', 'd', 'N',
                                '0', '9', '@', '[', '`', '{', '"', '\'', '#', ',', '\x7F', '\x80', '\xBF', '\xFF'};
  std::string text(size, ' ');
  for (char& c : text) c = kBytes[random() % sizeof kBytes];
  // Runs of one class, longer than a mask, now and then.
  for (int run = 0; run < 3 && size > 0; ++run) {
    const std::size_t at = random() % size;
    const std::size_t length = std::min<std::size_t>(random() % 150, size - at);
    const char filler = kBytes[random() % sizeof kBytes];
    std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(at), length, filler);
  }
  return text;
}

TEST(ByteClassesTest, ScansAgreeWithReadingByteByByte) {
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(random, random() % 300);
    const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    const std::size_t to = from + random() % (text.size() - from + 1);
    SCOPED_TRACE(testing::Message() << "round " << round << ", from " << from << " to " << to);

    std::vector<std::size_t> starts;
    ByteClasses::ForEachQueryStart(text, from, to, [&](std::size_t pos) { starts.push_back(pos); });
    EXPECT_EQ(starts, QueryStartsOneByOne(text, from, to));

    std::size_t white = from;
    while (white < text.size() && ByteClasses::IsWhite(text[white])) ++white;
    EXPECT_EQ(ByteClasses::SkipWhite(text, from), white);

    std::size_t header = from;
    bool query = false;
    for (; header < text.size() && IsHeaderByte(text[header]); ++header) query = query || text[header] == '?';
    bool skippedQuery = false;
    EXPECT_EQ(ByteClasses::SkipHeader(text, from, skippedQuery), header);
    EXPECT_EQ(skippedQuery, query);

    std::size_t ends = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '?') continue;
      if (i < 4) {
        ++ends;
        continue;
      }
      std::string head = text.substr(i - 4, 4);
      for (char& c : head) c = static_cast<char>(c | 0x20);
      ends += head == "*idn" && text[i - 4] == '*' ? 1 : 0;
    }
    EXPECT_EQ(ByteClasses::CountIdentityEnds(text, text.size()), ends);
  }
}

// Long texts whose stretches hold "?" sparsely (found one by one) or densely (classified), and
// runs of one class across stretches: the scan switches between the two ways and agrees with
// reading byte by byte wherever it switches.
TEST(ByteClassesTest, QueryStartsAgreeAcrossStretchesOfAnyDensity) {
  std::mt19937 random(9);
  for (int round = 0; round < 60; ++round) {
    std::string text;
    while (text.size() < 40'000) {
      const std::size_t length = random() % 6000;
      switch (random() % 4) {
        case 0: text += RandomText(random, length); break;                 // "?" in about one byte of 29
        case 1: {                                                           // "?" in about one byte of 256
          std::string sparse(length, 'x');
          for (char& c : sparse) c = static_cast<char>(random() % 255 == 0 ? '?' : "A ;\n:_\x80"[random() % 7]);
          text += sparse;
          break;
        }
        case 2: text += std::string(length, "A \t?"[random() % 4]); break;  // one class
        default: {
          std::string units;
          while (units.size() < length) units += std::string(random() % 3, ' ') + "*IDN?" + (random() % 2 ? ";" : "\n");
          text += units;
        }
      }
    }
    const std::size_t from = random() % 100;
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<std::size_t> starts;
    ByteClasses::ForEachQueryStart(text, from, text.size(), [&](std::size_t pos) { starts.push_back(pos); });
    EXPECT_EQ(starts, QueryStartsOneByOne(text, from, text.size()));
  }
}

TEST(ByteClassesTest, IdentityEndsInAnyCaseAreCounted) {
  const std::string text = "xx*IDN?;*idn?;*IdN?\n*IDN ?;*IDM?;IDN?;:*IDN?" + std::string(100, '?') + "*iDn?";
  EXPECT_EQ(ByteClasses::CountIdentityEnds(text, 1000), 5u);
  EXPECT_EQ(ByteClasses::CountIdentityEnds("?*ID", 1000), 1u);  // a header the write before began
  EXPECT_GT(ByteClasses::CountIdentityEnds(text, 2), 2u);        // stops once past the most asked for
}

}  // namespace
}  // namespace Morvane::Test
