/*
 * Checks the Python module helpers against fixed cases: whether an API name is listed in an
 * environment variable, whether an interpreter version string matches the built one, how C++ names
 * become snake_case and enumeration member names, and how documentation placeholders are filled in
 * place. The switch tests set the variable per case and unset it in TearDown, so no value leaks
 * into the next case or into AbsentVariableIsOff.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "python/ModuleSupport.h"
#include "python/data/DocPlaceholders.h"

namespace Morvane::OstrelLibraries::Python {
namespace {

constexpr const char* kVariable = "ORVIX_TEST_ENABLEDAPIS";

struct SwitchCase {
  std::string value;
  bool enabled;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {
 protected:
  void TearDown() override { unsetenv(kVariable); }
};

// Per these cases, the name matches only as a whole comma-separated item, case-sensitive, after
// surrounding whitespace is trimmed; empty items are skipped and a semicolon does not separate.
TEST_P(SwitchTest, ListsTheApiAsOneTrimmedItem) {
  setenv(kVariable, GetParam().value.c_str(), 1);
  EXPECT_EQ(is_api_enabled("Orvix", kVariable), GetParam().enabled) << '"' << GetParam().value << '"';
}

// Gives a list whose first item is the API name and whose second item is blank: padded(1023) is
// the 6 characters of name and comma followed by 1017 spaces.
std::string padded(std::size_t length) {
  std::string value = "Orvix,";
  value.resize(length, ' ');
  return value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, SwitchTest,
    ::testing::Values(SwitchCase{"Orvix", true}, SwitchCase{" Orvix ", true}, SwitchCase{"A,Orvix", true},
                      SwitchCase{"Orvix,", true}, SwitchCase{"Orvix\t", true}, SwitchCase{"\nOrvix\r\v\f", true},
                      SwitchCase{",,Orvix,,", true}, SwitchCase{"", false}, SwitchCase{"orvix", false},
                      SwitchCase{"ORVIX", false}, SwitchCase{"Orvix2", false}, SwitchCase{"A;Orvix", false},
                      SwitchCase{"Orv ix", false}, SwitchCase{"Orvi", false},
                      // The value and its terminating zero must fit 1024 bytes.
                      SwitchCase{padded(1023), true}, SwitchCase{padded(1024), false}));

TEST(SwitchTest, AbsentVariableIsOff) {
  unsetenv(kVariable);
  EXPECT_EQ(read_environment_variable(kVariable), "");
  EXPECT_FALSE(is_api_enabled("Orvix", kVariable));
}

// The built version must be followed by the end or a non-digit: "3.110" fails because a digit
// follows, and "3.1" fails as too short.
TEST(VersionCheckTest, AcceptsTheBuiltVersionFollowedByANonDigit) {
  EXPECT_FALSE(python_version_mismatch("3.11", "3.11"));
  EXPECT_FALSE(python_version_mismatch("3.11.2 (main, Apr 28 2025)", "3.11"));
  EXPECT_EQ(python_version_mismatch("3.12.1 (main)", "3.11").value_or(""),
            "Python version mismatch: module was compiled for Python 3.11, but the interpreter version is "
            "incompatible: 3.12.1 (main).");
  EXPECT_TRUE(python_version_mismatch("3.110", "3.11"));
  EXPECT_TRUE(python_version_mismatch("3.1", "3.11"));
  EXPECT_TRUE(python_version_mismatch("", "3.11"));
  EXPECT_STREQ(kBuiltForPythonVersion, "3.11");
}

TEST(NamesTest, SnakeCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"GetDSSCEnabled", "get_dssc_enabled"}, {"DSSCEnabled", "dssc_enabled"}, {"ARBRateUnit", "arb_rate_unit"},
      {"SRate", "s_rate"},  {"ClearIO", "clear_io"},   {"IOTimeout", "io_timeout"},
      {"LoadDataDAC", "load_data_dac"}, {"DCOffset", "dc_offset"}, {"SetPRBS", "set_prbs"},
      {"BPSK", "bpsk"}, {"InitiateCh1Now", "initiate_ch1_now"}, {"Channel2Name", "channel2_name"},
      {"sourceFile", "source_file"}, {"", ""}};
  // An uppercase run splits before its last capital when a lowercase letter follows, so
  // "DSSCEnabled" becomes dssc_enabled; digits stay with the word before them, as in
  // channel2_name.
  for (const auto& [name, expected] : cases) EXPECT_EQ(snake_case(name), expected) << name;
}

TEST(NamesTest, EnumerationMemberNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"SRate", "S_RATE"}, {"NRamp", "N_RAMP"}, {"lowAtStart", "LOW_AT_START"}, {"InitiateCh1", "INITIATE_CH1"},
      {"PN10", "PN10"}, {"PRBS", "PRBS"}, {"ON", "ON"}, {"Vpp", "VPP"}, {"Channel1", "CHANNEL1"},
      {"highAtStartGoLow", "HIGH_AT_START_GO_LOW"}};
  // These cases agree with the snake_case split written in capitals, such as "lowAtStart" giving
  // LOW_AT_START.
  for (const auto& [name, expected] : cases) EXPECT_EQ(enum_member_name(name), expected) << name;
}

TEST(DocPlaceholdersTest, FillsEveryPlaceholder) {
  struct Case {
    std::string text, suffix, expected;
  };
  // A suffix with no known numpy type, such as lowercase "byte" or an empty one, leaves
  // _NUMPY_TYPE_ empty, while _DATA_TYPE_ capitalizes the suffix's first letter.
  const Case cases[] = {
      {"no placeholders", "Byte", "no placeholders"},
      {"_DATA_TYPE_ _DATA_TYPE_", "Double", "Double Double"},
      {"[_DATA_TYPE_|_NAME_SUFFIX_|_NUMPY_TYPE_]", "byte", "[Byte|byte|]"},
      {"[_DATA_TYPE_|_NAME_SUFFIX_|_NUMPY_TYPE_]", "", "[||]"},
      {":rtype: _NUMPY_TYPE_\n", "Byte", ":rtype: int8\n"},
      {"_NUMPY_TYPE_ _NUMPY_TYPE_", "Single", "single single"},
      {"[dtype:_NUMPY_TYPE_]", "Int16", "[dtype:int16]"},
      {"_NUMPY_TYPE_/_NUMPY_TYPE_/_NUMPY_TYPE_", "Int64", "int64/int64/int64"},
      {"_NUMPY_TYPE_ of _DATA_TYPE_", "Int32", "int32 of Int32"},
      {"_NUMPY_TYPE_", "Double", "double"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    const char* result = expand_doc_placeholders(text, c.suffix);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.suffix;
    // Both sides are const char*, so this compares addresses: the returned pointer must be the
    // rewritten string's own buffer, not a copy.
    EXPECT_EQ(result, text.c_str());
  }
}

}  // namespace
}  // namespace Morvane::OstrelLibraries::Python
