/*
 * Tests LogManager::ParseConfiguration, which reads lines of the form "Kind; key = value; ..." and
 * registers layouts, appenders, renderers and loggers. A bad line does not throw: the parser
 * writes to std::cerr "Unable to parse the input line : ", the trimmed line, and the exception
 * text, then goes on reading. Parse captures that output. The registries last for the whole
 * process, so each test uses its own "cfg-" names.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "LoggingTestSupport.h"
#include "logging/LogManager.h"
#include "logging/Logger.h"

using namespace Morvane::Quenly;
using Morvane::Quenly::Test::CaptureStream;

namespace {

// What parsing `text` writes to std::cerr.
std::string Parse(const std::string& text) {
  // Called before every parse, so entries can name RegLayout as their Class.
  RegLayout::Register();
  CaptureStream errors(std::cerr);
  std::istringstream input(text);
  LogManager::ParseConfiguration(input);
  return errors.Text();
}

bool HasLayout(const std::string& name) {
  std::shared_ptr<ILayout> layout;
  return LogManager::FindLayout(name, layout);
}

bool HasAppender(const std::string& name) {
  std::shared_ptr<IAppender> appender;
  return LogManager::FindAppender(name, appender);
}

const std::string kUnknown = "Unknown log file configuration entry ";
const std::string kUnable = "Unable to parse the input line : ";

TEST(LogConfiguration, ReportsBadLinesExactly) {
  // A line of blanks only is reported as unknown. A '#' starts a comment only at the start of the
  // line, after any blanks. The kind is matched case by case, and only the first field is quoted.
  // An unknown class and a class of the wrong kind each report their own inner error. A missing
  // Class or Name reports an improper definition, and a logger needs an Appender. Leading blanks
  // are trimmed from the quoted line, and no newline follows the last error line.
  const std::pair<std::string, std::string> cases[] = {
      {"   ", kUnknown + "   "},
      {"   # comment\n\n", ""},
      {"Layout # comment", kUnknown + "Layout # comment"},
      {"layout; Name = a; Class = RegLayout", kUnknown + "layout"},
      {"Layout; Name = a; Class = NoSuchClass",
       kUnable + "Layout; Name = a; Class = NoSuchClass\n"
                 "ApplicationException: Unable to create an instance NoSuchClass as an AbstractLayout\n"
                 "invalid unordered_map<K, T> key"},
      {"  Appender; Name = a; Class = SimpleLayout",
       kUnable + "Appender; Name = a; Class = SimpleLayout\n"
                 "ApplicationException: Unable to create an instance SimpleLayout as an AbstractAppender\nunknown type"},
      {"Renderer; Name = r; Class = SimpleLayout; Typeof = int",
       kUnable + "Renderer; Name = r; Class = SimpleLayout; Typeof = int\n"
                 "ApplicationException: Unable to create an instance SimpleLayout as an AbstractRender\nunknown type"},
      {"Layout; Name = a", kUnable + "Layout; Name = a\nApplicationException: Improper Layout definition in configuration"},
      {"Appender; Class = MemoryAppender",
       kUnable + "Appender; Class = MemoryAppender\nApplicationException: Improper Appender definition in configuration"},
      {"Renderer; Name = r; Class = x",
       kUnable + "Renderer; Name = r; Class = x\nApplicationException: Improper Renderer definition in configuration"},
      {"Logger; Name = cfg-bad",
       kUnable + "Logger; Name = cfg-bad\nApplicationException: The Logger definition needs an 'Appender' property set."},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Parse(text), expected) << text;
}

TEST(LogConfiguration, BuildsTheDriversShapeOfText) {
  // Lines may end in "\r\n". A CachingLogger with no Level is Off, and its Length sets the
  // capacity. The flushed text begins with the RegLayout line for "Value 42", and the 52 compared
  // characters include the start of an Info line after it.
  const std::string errors = Parse(
      "Layout; Name = cfg-reglayout; Class = RegLayout\r\n"
      "Appender; Name = cfg-memory; Class = MemoryAppender; Layout = cfg-reglayout\r\n"
      "Logger; Name = cfg-MvLogger; Level = Info; Appender = cfg-memory\r\n"
      "CachingLogger; Name = cfg-cached; Appender = cfg-memory; Length = 2\n");
  EXPECT_EQ(errors, "");
  const auto logger = LogManager::GetLogger("cfg-MvLogger");
  EXPECT_EQ(logger->GetName(), "cfg-MvLogger");
  EXPECT_EQ(logger->GetLevel(), LogLevel::Info);
  EXPECT_NE(dynamic_cast<Logger*>(logger.get()), nullptr);
  const auto cached = LogManager::GetLogger("cfg-cached");
  EXPECT_EQ(cached->GetLevel(), LogLevel::Off);
  EXPECT_EQ(cached->GetCapacity(), 2u);
  logger->Log(LogLevel::Info, "Value %1%", 42);
  std::ostringstream out;
  logger->FlushTo(out);
  EXPECT_EQ(out.str().substr(0, 52), "   Info -   0.000000 s        0 nS  Value 42\n   Info");
}

TEST(LogConfiguration, TrimsFieldsAndFirstKeyWins) {
  // Blanks around the kind, the keys and the values are trimmed. Of two "Name" keys the first one
  // counts, so the second name is never registered.
  EXPECT_EQ(Parse("Layout ; Name = cfg-trimmed ; Class = SimpleLayout"), "");
  EXPECT_TRUE(HasLayout("cfg-trimmed"));
  EXPECT_EQ(Parse("Appender; Name = cfg-first; Name = cfg-second; Class = MemoryAppender; Layout = cfg-trimmed"), "");
  EXPECT_TRUE(HasAppender("cfg-first"));
  EXPECT_FALSE(HasAppender("cfg-second"));

  // Fields without '=' add nothing. A value is split at the first '=' only, so "a=b" stays whole.
  // An empty value is kept.
  const auto properties = LogManager::ParseProperties({"Appender", "Port", "Address = a=b", "Name =", " = v"});
  EXPECT_EQ(properties->size(), 3u);
  EXPECT_EQ(properties->at("Address"), "a=b");
  EXPECT_EQ(properties->at("Name"), "");
  EXPECT_EQ(properties->at(" "), "v");  // a key of blanks only is not trimmed
}

TEST(LogConfiguration, ReferencesResolveInLineOrder) {
  // References resolve only against entries parsed before them. The first appender fails and is
  // not registered, while the identical line after the layout succeeds.
  const std::string errors = Parse(
      "Appender; Name = cfg-early; Class = MemoryAppender; Layout = cfg-later\n"
      "Layout; Name = cfg-later; Class = SimpleLayout\n"
      "Appender; Name = cfg-late; Class = MemoryAppender; Layout = cfg-later");
  EXPECT_EQ(errors, kUnable + "Appender; Name = cfg-early; Class = MemoryAppender; Layout = cfg-later\n" +
                        "ApplicationException: the Appender cfg-early references a Layout cfg-later that doesn't exist "
                        "in the LogManager");
  EXPECT_FALSE(HasAppender("cfg-early"));
  EXPECT_TRUE(HasAppender("cfg-late"));
}

TEST(LogConfiguration, LongLinesAreCutAndReadingGoesOn) {
  const std::string longLine = "Layout; Name = cfg-long; Class = SimpleLayout; Pad = " + std::string(2000, 'p');
  // Characters beyond the limit are dropped, but Name and Class come first here, so the layout is
  // still made. The line after it is still read.
  EXPECT_EQ(Parse(longLine + "\nLayout; Name = cfg-after-long; Class = SimpleLayout"), "");
  EXPECT_TRUE(HasLayout("cfg-long"));
  EXPECT_TRUE(HasLayout("cfg-after-long"));
  // The cut falls inside the class name: only the first 1023 characters count.
  const std::string cut = "Layout; Name = cfg-cut; Pad = " + std::string(1023 - 37, 'p') + "; Class = SimpleLayout";
  EXPECT_NE(Parse(cut).find("Improper Layout definition"), std::string::npos);
}

TEST(LogConfiguration, RootCannotBeDefinedTwice) {
  // Asking for any unknown name creates the default root, so defining "root" afterwards has to
  // fail.
  LogManager::GetLogger("cfg-anything");  // the root exists from here on
  const std::string errors = Parse("Logger; Name = root; Appender = root-appender");
  EXPECT_EQ(errors, kUnable + "Logger; Name = root; Appender = root-appender\n" +
                        "ApplicationException: Can't replace the root logger.");
}

}  // namespace
