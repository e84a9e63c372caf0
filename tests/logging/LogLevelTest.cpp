/*
 * Tests how LogLevel is written and parsed. Named values print their name and any other value
 * prints as "(LogLevel)n". ParseLogLevel matches whole names in any case and leaves its output
 * untouched on failure.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "logging/LogLevel.h"

using Morvane::Quenly::LogLevel;
using Morvane::Quenly::ParseLogLevel;

namespace {

std::string TextOf(LogLevel level) {
  std::ostringstream out;
  out << level;
  return out.str();
}

TEST(LogLevel, WritesNamesAndNumbers) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "All"},      {20, "Finest"}, {30, "Fine"},   {40, "Debug"},          {50, "Info"},
      {60, "Warning"}, {70, "Error"},  {80, "Severe"}, {100, "Fatal"},         {1000, "Off"},
      {45, "(LogLevel)45"}, {-1, "(LogLevel)-1"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(TextOf(static_cast<LogLevel>(value)), text) << value;
}

TEST(LogLevel, ParsesNamesInAnyCaseOnly) {
  const std::pair<const char*, std::int32_t> accepted[] = {
      {"info", 50}, {"Info", 50}, {"INFO", 50}, {"finest", 20}, {"oFF", 1000}, {"all", 0}};
  for (const auto& [name, value] : accepted) {
    // The value is preset to something else, so each success must overwrite it.
    LogLevel level = LogLevel::Error;
    EXPECT_TRUE(ParseLogLevel(name, level)) << name;
    EXPECT_EQ(static_cast<std::int32_t>(level), value) << name;
  }
  // Blanks are not trimmed and longer words are not cut back to a name. An empty string fails like
  // the others, and the preset Fine must survive every failure.
  for (const char* name : {" info", "Information", "", "info "}) {
    LogLevel level = LogLevel::Fine;
    EXPECT_FALSE(ParseLogLevel(name, level)) << name;
    EXPECT_EQ(level, LogLevel::Fine) << name;
  }
}

}  // namespace
