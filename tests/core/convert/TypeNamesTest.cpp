/*
 * Checks how WellKnownType codes map to type-name texts. typeNameFromCode names each numeric,
 * bool, text and time code in the table, and gives the same text whatever template arguments it is
 * instantiated with. For the other codes tested it throws std::runtime_error carrying "unknown
 * type" or "not a numeric type", and numericTypeNameFromCode also refuses bool, complex bool and
 * text. The last test pins the raw text and suffix length that CtTypeExtractor records hold.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/convert/TypeNames.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;

namespace {
// Formats a code as "0x" plus four upper-case hex digits for failure messages; the 8-byte buffer
// fits "0xFFFF" and its terminator.
std::string hex(std::uint16_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", code);
  return text;
}
struct StorageA {};
struct StorageB {};
}  // namespace

TEST(TypeNames, NameOfEveryNamedCode) {
  // In this table the 0x4000 bit goes with the unsigned and bool names, 0x8000 with the complex
  // ones, and the low bits pick the width.
  const struct {
    std::uint16_t code;
    const char* name;
  } cases[] = {
      {0x0001, "double"},
      {0x0002, "float"},
      {0x0004, "int8_t"},
      {0x0005, "int16_t"},
      {0x0006, "int"},
      {0x0007, "int64_t"},
      {0x4004, "uint8_t"},
      {0x4005, "uint16_t"},
      {0x4006, "unsigned int"},
      {0x4007, "uint64_t"},
      {0x8001, "std::complex<double>"},
      {0x8002, "std::complex<float>"},
      {0x8004, "Morvane::Lumo::Complex<signed char,void>"},
      {0x8005, "Morvane::Lumo::Complex<short,void>"},
      {0x8006, "Morvane::Lumo::Complex<int,void>"},
      {0x8007, "Morvane::Lumo::Complex<__int64,void>"},
      {0xC004, "Morvane::Lumo::Complex<unsigned char,void>"},
      {0xC005, "Morvane::Lumo::Complex<unsigned short,void>"},
      {0xC006, "Morvane::Lumo::Complex<unsigned int,void>"},
      {0xC007, "Morvane::Lumo::Complex<unsigned __int64,void>"},
      {0x4003, "bool"},
      {0xC003, "Morvane::Lumo::Complex<bool,void>"},
      {0x0010, "Morvane::Lumo::ZString"},
      {0x0030, "Morvane::Lumo::Duration"},
      {0x0040, "Morvane::Lumo::TimePoint"},
  };
  for (const auto& c : cases) {
    const WellKnownType code(c.code);
    EXPECT_EQ(typeNameFromCode(code).to_string(), c.name) << hex(c.code);
    // Every instance gives the same name.
    EXPECT_EQ((typeNameFromCode<StorageA, double>(code).to_string()), c.name) << hex(c.code);
    EXPECT_EQ((typeNameFromCode<StorageB, Duration>(code).to_string()), c.name) << hex(c.code);
  }
}

// 0x0003 lacks the 0x4000 bit that bool's code 0x4003 carries, so it is refused as not numeric
// rather than unknown.
TEST(TypeNames, RefusedCodes) {
  const struct {
    std::uint16_t code;
    const char* error;
  } cases[] = {
      {0x0000, "unknown type"},       {0x0020, "unknown type"},       {0x0050, "unknown type"},
      {0x4000, "unknown type"},       {0x8000, "unknown type"},       {0x0003, "not a numeric type"},
      {0x8003, "not a numeric type"}, {0x4001, "not a numeric type"}, {0xC002, "not a numeric type"},
      {0x0008, "not a numeric type"}, {0x000F, "not a numeric type"}, {0x0014, "not a numeric type"},
  };
  for (const auto& c : cases) {
    try {
      (void)typeNameFromCode<StorageA, bool>(WellKnownType(c.code));
      ADD_FAILURE() << hex(c.code) << " gave a name";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << hex(c.code);
    }
  }
  // These codes have names in the table above but are not numeric, so the numeric-only lookup
  // throws.
  for (std::uint16_t code : {0x4003, 0xC003, 0x0010}) {
    EXPECT_THROW((void)numericTypeNameFromCode(WellKnownType(code)), std::runtime_error) << hex(code);
  }
}

TEST(TypeNames, RecordsKeepTheirExactTexts) {
  const struct {
    TypeNameRecord record;
    const char* text;
    std::size_t suffix;
  } cases[] = {
      {CtTypeExtractor<Duration>::n(), "class Morvane::Lumo::Duration>::n", 4},
      {CtTypeExtractor<std::complex<double>>::n(), "class std::complex<double> >::n", 4},
      {CtTypeExtractor<std::int32_t>::n(), "int>::n", 4},
      {CtTypeExtractor<ZString>::n(), "Morvane::Lumo::ZString", 0},
      {CtTypeExtractor<std::uint64_t>::n(), "uint64_t", 0},
  };
  for (const auto& c : cases) {
    // The suffix counts the characters after the name, e.g. the four of ">::n"; records holding
    // only the name have suffix 0.
    EXPECT_STREQ(c.record.text, c.text);
    EXPECT_EQ(c.record.suffixLength, c.suffix) << c.text;
  }
}
