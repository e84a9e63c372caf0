/*
 * Checks GetBoolOption, GetStringOption and GetIntOption. Each looks up a key in a comma- or
 * semicolon-separated list of key=value pairs and returns the supplied default when the key or
 * value is missing. The cases pin the matching rules: the first occurrence with an = wins, and key
 * matching ignores case and also matches inside a longer key. Integers follow std::stol, limited
 * to the 32-bit range.
 */
#include "driver/framework/DriverOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Morvane::OstrelLibraries {
namespace {

// One lookup: the option string, the key to find, and the result expected with a default of false.
struct BoolCase {
  const char* options;
  const char* key;
  bool expected;
};

TEST(DriverOptions, BoolLookups) {
  // Only some spellings count as true: TRUE, True, true and 1 give true, while yes and tRuE give
  // false. An empty value gives the default, as the later check with a default of true shows.
  const BoolCase cases[] = {
      {"", "Simulate", false},
      {"Simulate=true,Trace=true", "Trace", true},
      {"Simulate=true; Trace=true", "Simulate", true},
      {"Simulate=", "Simulate", false},
      {"Simulate=yes", "Simulate", false},
      {"Simulate=1", "Simulate", true},
      {"Simulate=tRuE", "Simulate", false},
      {"simulate=TRUE", "Simulate", true},
      {"Simulate=false, Simulate=true", "Simulate", false},
      {"NoSimulate=true", "Simulate", true},
      {"XTrace=true", "Trace", true},
      {"Simulate true, Simulate = True", "Simulate", true},  // first occurrence lacks "="
  };
  // The option string is streamed into each failure message so the failing row can be found.
  for (const auto& c : cases) EXPECT_EQ(GetBoolOption(c.options, c.key, false), c.expected) << c.options;
  EXPECT_TRUE(GetBoolOption("Simulate=", "Simulate", true));
}

TEST(DriverOptions, StringLookups) {
  const std::string def = "STU71312A";
  // Spaces after = are dropped and the value ends at a comma. A quoted value yields the default.
  // Characters such as : / [ ] . - % _ stay in the value, while ; ends it.
  EXPECT_EQ(GetStringOption("Model= 71422B", "Model", def), "71422B");
  EXPECT_EQ(GetStringOption("Model = 71422B,Trace=true", "Model", def), "71422B");
  EXPECT_EQ(GetStringOption("Model=\"71422B\"", "Model", def), def);
  EXPECT_EQ(GetStringOption("Model=a:b/c[1].d-e%f_g;h", "Model", def), "a:b/c[1].d-e%f_g");
  EXPECT_EQ(GetStringOption("Simulate=true", "Model", def), def);
}

TEST(DriverOptions, IntLookupsFollowStolOn32Bits) {
  EXPECT_EQ(GetIntOption("", "TraceArraySizeMax", 100), 100);
  // Parsing stops at the first non-digit, so 12abc reads as 12. -2147483648 and 2147483647 are the
  // accepted ends of the range.
  EXPECT_EQ(GetIntOption("TraceArraySizeMax=12abc", "TraceArraySizeMax", 100), 12);
  EXPECT_EQ(GetIntOption("TraceArraySizeMax=-2147483648", "TraceArraySizeMax", 100), -2147483648LL);
  EXPECT_EQ(GetIntOption("TraceArraySizeMax=2147483647", "TraceArraySizeMax", 100), 2147483647);
  try {
    GetIntOption("TraceArraySizeMax=abc", "TraceArraySizeMax", 100);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "invalid stol argument");
  }
  // One past either end, and a value far beyond, are refused with out_of_range and the exact stol
  // text.
  for (const char* tooLarge : {"TraceArraySizeMax=2147483648", "TraceArraySizeMax=-2147483649",
                               "TraceArraySizeMax=99999999999999999999999"}) {
    try {
      GetIntOption(tooLarge, "TraceArraySizeMax", 100);
      FAIL() << tooLarge;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "stol argument out of range");
    }
  }
  // A lone minus sign has no digits and is refused like abc.
  EXPECT_THROW(GetIntOption("TraceArraySizeMax=-", "TraceArraySizeMax", 100), std::invalid_argument);
}

TEST(DriverOptions, LongValuesAreScannedWithoutRecursion) {
  // A value of 1 << 20 = 1048576 characters comes back whole.
  const std::string options = "Model=" + std::string(1 << 20, 'A');
  EXPECT_EQ(GetStringOption(options, "Model", "").size(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace Morvane::OstrelLibraries
