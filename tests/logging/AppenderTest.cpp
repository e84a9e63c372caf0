/*
 * Tests the appenders, each configured from properties that name a layout registered in
 * LogManager. SetUp registers two layouts for every test: "plain", a PlainLayout built with "B"
 * (the flush test expects formatting the event "B" to fail with "bad item"), and "simple". Files
 * go under LogManager::GetLogDirectory() with the process id in their names. Each path handed to
 * Created is deleted in TearDown, including files a test only plans to make.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LoggingTestSupport.h"
#include "logging/Appender.h"
#include "logging/LogManager.h"
#include "logging/Logger.h"

using namespace Morvane::Quenly;
using Morvane::Quenly::Test::CaptureStream;
using Morvane::Quenly::Test::PlainLayout;
using Morvane::Quenly::Test::Props;
using Morvane::Quenly::Test::ThrownText;
namespace fs = std::filesystem;

namespace {

// Reads the whole file into one string. A file that cannot be opened gives an empty string, so a
// comparison fails instead of throwing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "2024-05-17 09_41_07": digits where the pattern has 'd'.
bool IsTimeStamp(const std::string& text) {
  // The pattern is 19 characters long, so any text of another length fails at once. Each 'd' must
  // be a digit and every other character must match exactly. The cast to unsigned char keeps
  // std::isdigit defined for bytes above 127.
  const std::string pattern = "dddd-dd-dd dd_dd_dd";
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
  }
  return true;
}

// A file name in the log directory unique to this test process.
std::string UniqueName(const std::string& stem) { return stem + "-" + std::to_string(::getpid()); }

// The log directory and the layout registry are shared by the whole process, so this fixture
// re-registers its layouts for each test and records every file it makes.
class AppenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogManager::AddLayout("plain", std::make_shared<PlainLayout>("B"));
    LogManager::AddLayout("simple", std::make_shared<SimpleLayout>());
  }
  void TearDown() override {
    // fs::remove returns false for a path that was never created, so a test that stops early does
    // not make TearDown throw.
    for (const auto& path : created_) fs::remove(path);
  }
  // Records the path before the file exists, so TearDown deletes it even when an assertion stops
  // the test halfway.
  fs::path Created(const fs::path& path) {
    created_.push_back(path);
    return path;
  }
  // Every test event is at Info level. Only its message changes.
  static std::shared_ptr<AbstractLoggingEvent> Event(const std::string& message) {
    return std::make_shared<SimpleLoggingEvent>(LogLevel::Info, message);
  }

  std::vector<fs::path> created_;
};

// Configure fails without a "Layout" property, and also when that property names a layout not in
// the registry. In the first case the appender still has its default name "Unnamed Appender".
// Append also throws once the layout has been cleared with SetLayout(nullptr). All three errors
// surface as std::logic_error with .NET-style prefixes in the text.
TEST_F(AppenderTest, ConfigureNeedsARegisteredLayout) {
  const std::pair<Properties, const char*> cases[] = {
      {Props({}), "ApplicationException: The Appender Unnamed Appender has no Layout name reference in the properties"},
      {Props({{"Name", "m"}, {"Layout", "missing"}}),
       "ApplicationException: the Appender m references a Layout missing that doesn't exist in the LogManager"},
  };
  for (const auto& [properties, text] : cases) {
    MemoryAppender appender;
    EXPECT_EQ(ThrownText<std::logic_error>([&] { appender.Configure(properties); }), text);
  }
  auto appender = std::make_shared<SystemDiagnosticsAppender>();
  appender->Configure(Props({{"Name", "console"}, {"Layout", "simple"}}));
  appender->SetLayout(nullptr);
  EXPECT_EQ(ThrownText<std::logic_error>([&] { appender->Append(Event("x")); }),
            "InvalidOperationException: The Appender console does not have a Layout");
}

// With Length 2 the appender still holds all three events, so the capacity is not enforced. On
// flush the failed "B" becomes an error line with its zero-based index #1. The flush then writes a
// 19-character time stamp and " - flush request\n", which is 17 characters. The held count returns
// to 0.
TEST_F(AppenderTest, MemoryFlushWritesHeldEventsThenTheFlushRequest) {
  MemoryAppender appender;
  appender.Configure(Props({{"Name", "mem"}, {"Layout", "plain"}, {"Length", "2"}}));
  for (const char* text : {"A", "B", "C"}) appender.Append(Event(text));
  EXPECT_EQ(appender.GetCount(), 3u);
  EXPECT_EQ(appender.GetCapacity(), 2u);  // only reported
  std::ostringstream out;
  appender.FlushTo(out);
  const std::string head = "A\nError formatting log item #1('B'):bad item\nC\n";
  const std::string text = out.str();
  ASSERT_EQ(text.size(), head.size() + 19 + 17) << text;
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_TRUE(IsTimeStamp(text.substr(head.size(), 19))) << text;
  EXPECT_EQ(text.substr(head.size() + 19), " - flush request\n");
  EXPECT_EQ(appender.GetCount(), 0u);
}

// The logger is given a pointer into a string that is overwritten with '#' before the flush. The
// flushed text must still be the original 17 characters plus a newline, so the appender copied the
// message when it was logged.
TEST_F(AppenderTest, MemoryKeepsItsOwnCopyOfBorrowedText) {
  auto appender = std::make_shared<MemoryAppender>();
  appender->SetLayout(std::make_shared<PlainLayout>());
  Logger logger;
  logger.SetLevel(LogLevel::All);
  logger.AddAppender(appender);
  {
    std::string temporary = "built at run time";
    logger.Log(LogLevel::Info, temporary.c_str(), 1);
    temporary.assign(temporary.size(), '#');
  }
  std::ostringstream out;
  appender->FlushTo(out);
  EXPECT_EQ(out.str().substr(0, 18), "built at run time\n");
}

TEST_F(AppenderTest, MemoryLength) {
  // A Length of zero or below falls back to a capacity of 100000. A positive Length is used as
  // given.
  const std::pair<const char*, std::uint64_t> lengths[] = {{"0", 100000}, {"-5", 100000}, {"12", 12}};
  for (const auto& [length, capacity] : lengths) {
    MemoryAppender appender;
    appender.Configure(Props({{"Layout", "simple"}, {"Length", length}}));
    EXPECT_EQ(appender.GetCapacity(), capacity) << length;
  }
}

// Booleans: only "true", "True", "TRUE" and "1" are true; seen through the file appender's "Append".
TEST_F(AppenderTest, BooleanValues) {
  const std::string name = UniqueName("boolean-test.log");
  const fs::path path = Created(fs::path(LogManager::GetLogDirectory()) / name);
  const std::pair<const char*, bool> cases[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"1", true},
                                                {"tRUE", false}, {"yes", false}, {"0", false},  {"", false},
                                                {"false", false}};
  for (const auto& [text, appends] : cases) {
    // Rewrites "old\n" before each case, so the result shows whether this case appended to the
    // file or truncated it.
    std::ofstream(path) << "old\n";
    FileAppender appender;
    appender.Configure(Props({{"Layout", "plain"}, {"FileName", name}, {"Append", text}}));
    appender.Append(Event("A"));
    // Closing before ReadFile makes sure the written line has reached the file.
    appender.Close();
    EXPECT_EQ(ReadFile(path), appends ? "old\nA\n" : "A\n") << text;
  }
}

// Captures std::cout for the scope. The expected text is the logger name, a colon, the
// SimpleLayout line, and one extra empty line.
TEST_F(AppenderTest, SystemDiagnosticsWritesLoggerNameAndLine) {
  SystemDiagnosticsAppender appender;
  appender.Configure(Props({{"Name", "console"}, {"Layout", "simple"}}));
  auto event = Event("message text");
  event->SetLoggerName("MvLogger");
  CaptureStream captured(std::cout);
  appender.Append(event);
  EXPECT_EQ(captured.Text(), "MvLogger: [Info] - message text\n\n");
}

// FlushToFile adds a 19-character time stamp and ".txt" to the configured FileName. The name is
// therefore found by prefix: rfind(base, 0) == 0 matches only names that start with base. Every
// match is recorded for cleanup, and exactly one must exist. The file must be created with mode
// 0600.
TEST_F(AppenderTest, MemoryFlushToFileIsTimeStamped) {
  MemoryAppender appender;
  const std::string base = UniqueName("cachedlogger-test");
  appender.Configure(Props({{"Layout", "plain"}, {"FileName", base}}));
  appender.Append(Event("A"));
  appender.FlushToFile();
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(LogManager::GetLogDirectory())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(base, 0) == 0) written.push_back(Created(entry.path()));
  }
  ASSERT_EQ(written.size(), 1u);
  const std::string fileName = written[0].filename().string();
  ASSERT_EQ(fileName.size(), base.size() + 19 + 4);
  EXPECT_TRUE(IsTimeStamp(fileName.substr(base.size(), 19))) << fileName;
  EXPECT_EQ(fileName.substr(base.size() + 19), ".txt");
  EXPECT_EQ(ReadFile(written[0]).substr(0, 2), "A\n");
  struct stat status {};
  ASSERT_EQ(::stat(written[0].c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(AppenderTest, FileAppenderWritesUnderTheLogDirectory) {
  const std::string name = UniqueName("file-appender-test.log");
  const fs::path path = Created(fs::path(LogManager::GetLogDirectory()) / name);
  {
    // With Append "false" the old content is dropped. A second Close does nothing, and an Append
    // after Close writes nothing, so the file holds only "A\n".
    std::ofstream(path) << "old\n";
    FileAppender appender;
    appender.Configure(Props({{"Layout", "plain"}, {"FileName", name}, {"Append", "false"}}));
    appender.Append(Event("A"));
    appender.Close();
    appender.Close();
    appender.Append(Event("after close"));
  }
  EXPECT_EQ(ReadFile(path), "A\n");
  {
    FileAppender appender;  // Append defaults to true; an absolute name is used as it is
    appender.Configure(Props({{"Layout", "plain"}, {"FileName", path.string()}}));
    // No Close is called here. The line "C" is in the file once the appender has gone out of
    // scope.
    appender.Append(Event("C"));
  }
  EXPECT_EQ(ReadFile(path), "A\nC\n");
}

// The file is removed first, so the appender has to create it. This is what allows its permission
// bits to be checked against 0600.
TEST_F(AppenderTest, FileAppenderCreatesPrivateFilesAndFollowsNoLink) {
  const fs::path directory = LogManager::GetLogDirectory();
  const fs::path fresh = Created(directory / UniqueName("private-test.log"));
  fs::remove(fresh);
  {
    FileAppender appender;
    appender.Configure(Props({{"Layout", "plain"}, {"FileName", fresh.string()}}));
    appender.Append(Event("A"));
  }
  struct stat status {};
  ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // A symbolic link in the log directory points at a file holding "precious". Writing through the
  // link with Append "false" must leave the target's content as it was.
  const fs::path target = Created(directory / UniqueName("link-target.txt"));
  const fs::path link = Created(directory / UniqueName("planted-link.log"));
  std::ofstream(target) << "precious\n";
  fs::create_symlink(target, link);
  {
    FileAppender appender;
    appender.Configure(Props({{"Layout", "plain"}, {"FileName", link.string()}, {"Append", "false"}}));
    appender.Append(Event("overwritten?"));
  }
  EXPECT_EQ(ReadFile(target), "precious\n");
}

}  // namespace
