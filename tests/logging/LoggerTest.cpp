/*
 * Exercises Logger and CachingLogger mostly through RecordingAppender, which keeps each delivered
 * message text, plus small appenders defined inline that capture an event's argument type or
 * logger name. The tests check level filtering, that a call below the threshold allocates nothing,
 * and which argument type each Log overload stores. They also check how CachingLogger parks events
 * up to its capacity and hands them over, oldest first, on FlushTo, and how Configure reads the
 * Name, Level, Appender and Length properties. Configure resolves appenders through LogManager by
 * name, so each test registers its appenders under a name of its own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <thread>

#include "LoggingTestSupport.h"
#include "logging/LogManager.h"
#include "logging/Logger.h"
#include "tests/support/AllocationCounter.h"

using namespace Morvane::Quenly;
using Morvane::Quenly::Test::Props;
using Morvane::Quenly::Test::RecordingAppender;
using Morvane::Quenly::Test::ThrownText;
using Strings = std::vector<std::string>;

namespace {

// The value a plain Logger reports for GetCount and GetCapacity while none of its appenders keeps
// a count.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// Builds a logger of type L with the given threshold, All by default, and one recording appender
// attached.
template <class L>
std::shared_ptr<L> LoggerWith(const std::shared_ptr<RecordingAppender>& appender, LogLevel level = LogLevel::All) {
  auto logger = std::make_shared<L>();
  logger->SetLevel(level);
  logger->AddAppender(appender);
  return logger;
}

// Off ranks above Info, so a message at Off passes an Info threshold. The Off message's "%1%"
// reaches the appender unformatted, because RecordingAppender reads only the message text.
TEST(Logger, DeliversAtOrAboveTheThreshold) {
  auto appender = std::make_shared<RecordingAppender>();
  auto logger = LoggerWith<Logger>(appender, LogLevel::Info);
  logger->Log(LogLevel::Debug, "debug");
  logger->Log(LogLevel::Info, std::string("info"));
  logger->Log(LogLevel::Off, "off %1%", 3);
  EXPECT_EQ(appender->seen, (Strings{"info", "off %1%"}));
  EXPECT_FALSE(logger->IsEnabled(LogLevel::Debug));
  EXPECT_TRUE(logger->IsEnabled(LogLevel::Info));

  logger->SetLevel(LogLevel::Off);
  logger->Log(LogLevel::Fatal, "fatal");
  // A level cast from 1001 lies above Off, so it still passes an Off threshold.
  logger->Log(static_cast<LogLevel>(1001), "above off");
  EXPECT_EQ(appender->seen.back(), "above off");
}

// With the threshold at Off, every call below returns before any event is built. AllocationScope
// therefore counts zero heap allocations, even for a std::string argument long enough to need the
// heap if copied.
TEST(Logger, BelowThresholdBuildsAndAllocatesNothing) {
  auto logger = std::make_shared<Logger>();
  logger->SetLevel(LogLevel::Off);
  const std::string text = "a message long enough to need the heap if it were copied";
  // Calls go through the ILogger interface, so its overloads are the ones checked.
  ILogger& traced = *logger;
  Morvane::Test::AllocationScope scope;
  traced.Log(LogLevel::Info, "Call(%1%)", text.c_str());
  traced.Log(LogLevel::Info, text, text);
  traced.Log(LogLevel::Info, "x", 2.5);
  traced.LogWithLocation(LogLevel::Info, text, "f.cpp", 1);
  EXPECT_EQ(scope.allocations(), 0u);
}

// Each Log overload stores its argument under a fixed type. A string literal argument is stored as
// std::string, and the no-argument and location overloads store std::nullptr_t.
TEST(Logger, EveryOverloadBuildsItsEvent) {
  auto appender = std::make_shared<RecordingAppender>();
  auto logger = LoggerWith<Logger>(appender);
  std::vector<const std::type_info*> argumentTypes;
  // Records the type_info of every event's argument into a vector owned by the test. The pointer
  // must be set before the first Log call reaches it.
  struct TypeAppender final : AbstractAppender {
    std::vector<const std::type_info*>* types;
    void Append(const std::shared_ptr<AbstractLoggingEvent>& event) override { types->push_back(&event->GetArgumentType()); }
    void SetProperty(const std::string&, const std::string&) override {}
  };
  auto typeAppender = std::make_shared<TypeAppender>();
  typeAppender->types = &argumentTypes;
  logger->AddAppender(typeAppender);
  const std::string s = "s";
  logger->Log(LogLevel::Info, "m", "arg");
  logger->Log(LogLevel::Info, s, 1.0f);
  logger->Log(LogLevel::Info, "m", 1ULL);
  logger->Log(LogLevel::Info, s, -1LL);
  logger->Log(LogLevel::Info, "m", 1u);
  logger->Log(LogLevel::Info, s, true);
  logger->Log(LogLevel::Info, "m");
  logger->LogWithLocation(LogLevel::Info, "m", "f.cpp", 3);
  const std::type_info* expected[] = {&typeid(std::string), &typeid(float), &typeid(unsigned long long),
                                      &typeid(long long),   &typeid(unsigned int), &typeid(bool),
                                      &typeid(std::nullptr_t), &typeid(std::nullptr_t)};
  ASSERT_EQ(argumentTypes.size(), std::size(expected));
  for (std::size_t i = 0; i < argumentTypes.size(); ++i) EXPECT_EQ(*argumentTypes[i], *expected[i]) << i;
  EXPECT_EQ(appender->seen.back(), "m[f.cpp:3]");
}

// With capacity 3, five events leave only C, D and E parked, and nothing reaches the appender
// before FlushTo. The flush delivers them oldest first, calls each appender's FlushTo once
// afterwards (the "<flush>" entry), and resets the count to 0.
TEST(CachingLogger, DeliversTheNewestOldestFirstOnFlush) {
  auto appender = std::make_shared<RecordingAppender>();
  auto logger = LoggerWith<CachingLogger>(appender);
  logger->SetCapacity(3);
  for (const char* text : {"A", "B", "C", "D", "E"}) logger->Log(LogLevel::Info, std::string(text));
  EXPECT_TRUE(appender->seen.empty());
  EXPECT_EQ(logger->GetCount(), 3u);
  std::ostringstream out;
  logger->FlushTo(out);
  EXPECT_EQ(appender->seen, (Strings{"C", "D", "E", "<flush>"}));
  EXPECT_EQ(logger->GetCount(), 0u);

  // After a flush the cache starts empty, so only F and G come out, in order.
  appender->seen.clear();
  logger->Log(LogLevel::Info, "F");
  logger->Log(LogLevel::Info, "G");
  logger->FlushTo(out);
  EXPECT_EQ(appender->seen, (Strings{"F", "G", "<flush>"}));
}

// Log receives a borrowed c_str pointer. The delivered text is unchanged after the string is
// overwritten with '#' and destroyed, so the logger holds its own copy.
TEST(CachingLogger, KeepsItsOwnCopyOfBorrowedText) {
  auto appender = std::make_shared<RecordingAppender>();
  auto logger = LoggerWith<CachingLogger>(appender);
  {
    std::string temporary = "built at run time";
    logger->Log(LogLevel::Info, temporary.c_str());
    temporary.assign(temporary.size(), '#');
  }
  std::ostringstream out;
  logger->FlushTo(out);
  EXPECT_EQ(appender->seen.front(), "built at run time");
}

// Close keeps events already parked. After the later Log, Clear and FlushTo, the total of three
// shows that this second round adds only one entry.
TEST(CachingLogger, CloseAndClear) {
  auto appender = std::make_shared<RecordingAppender>();
  auto logger = LoggerWith<CachingLogger>(appender);
  logger->Log(LogLevel::Info, "kept");
  logger->Close();
  std::ostringstream out;
  logger->FlushTo(out);
  EXPECT_EQ(appender->seen, (Strings{"kept", "<flush>"}));
  logger->Log(LogLevel::Info, "dropped");
  logger->Clear();
  logger->FlushTo(out);
  EXPECT_EQ(appender->seen.size(), 3u);
}

// Adding an appender that refuses deferred appends switches the logger to immediate delivery.
// Removing that appender does not switch it back.
TEST(CachingLogger, StopsCachingForGoodOnceAnAppenderRefusesDeferral) {
  auto appender = std::make_shared<RecordingAppender>();
  auto logger = LoggerWith<CachingLogger>(appender);
  auto immediate = std::make_shared<RecordingAppender>(false);
  logger->AddAppender(immediate);
  logger->RemoveAppender(immediate);
  logger->Log(LogLevel::Info, "now");
  EXPECT_EQ(appender->seen, (Strings{"now"}));
  EXPECT_FALSE(logger->IsDeferring());
}

// Capacity 0 leaves no room to park, so each event is delivered at once.
TEST(CachingLogger, CapacityZeroDeliversAtOnce) {
  auto appender = std::make_shared<RecordingAppender>();
  auto logger = LoggerWith<CachingLogger>(appender);
  logger->SetCapacity(0);
  logger->Log(LogLevel::Info, "now");
  EXPECT_EQ(appender->seen, (Strings{"now"}));
}

// The default capacity is 100000. 4294967296 (2^32) is the first value refused with
// invalid_argument, and 2^32 - 1 is accepted.
TEST(CachingLogger, CapacityLimits) {
  CachingLogger logger;
  EXPECT_EQ(logger.GetCapacity(), 100000u);
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { logger.SetCapacity(4294967296ULL); }),
            "Invalid capacity for CachingLogger.  Must be < 2^32");
  logger.SetCapacity(4294967295ULL);  // slots are taken as events arrive
  EXPECT_EQ(logger.GetCapacity(), 4294967295ULL);
}

// Length keeps its leading digits after blanks: " 7x" gives 7. Zero, text with no digits, a
// negative number and "99999999999" (more than 2^32 - 1) each fall back to 100000.
TEST(CachingLogger, ConfiguredLengthFallsBackToTheDefault) {
  auto appender = std::make_shared<RecordingAppender>();
  LogManager::AddAppender("caching-length-appender", appender);
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"5", 5}, {"0", 100000}, {"abc", 100000}, {"-5", 100000}, {"99999999999", 100000}, {" 7x", 7}};
  for (const auto& [length, capacity] : cases) {
    CachingLogger logger;
    logger.Configure(Props({{"Name", "c"}, {"Appender", "caching-length-appender"}, {"Length", length}}));
    EXPECT_EQ(logger.GetCapacity(), capacity) << length;
  }
}

// The Appender list is split on commas with blanks trimmed and empty entries skipped. The unknown
// name "a" is ignored because other names resolve. With the unknown level "verbose", the level
// read back is Off.
TEST(Logger, ConfigureResolvesAppendersByName) {
  auto b = std::make_shared<RecordingAppender>();
  auto c = std::make_shared<RecordingAppender>();
  LogManager::AddAppender("configure-b", b);
  LogManager::AddAppender("configure-c", c);
  Logger logger;
  logger.Configure(Props({{"Name", "L"}, {"Level", "verbose"}, {"Appender", "a, configure-b ,, configure-c"}}));
  EXPECT_EQ(logger.GetName(), "L");
  EXPECT_EQ(logger.GetLevel(), LogLevel::Off);
  logger.Log(LogLevel::Off, "x");
  EXPECT_EQ(b->seen, (Strings{"x"}));
  EXPECT_EQ(c->seen, (Strings{"x"}));
  logger.Configure(Props({{"Name", "L"}, {"Level", "Info"}, {"Appender", "configure-b"}}));
  logger.Log(LogLevel::Info, "y");
  EXPECT_EQ(b->seen, (Strings{"x", "y", "y"}));  // configuring again adds the appender again
}

// Each case throws logic_error: a missing Name, a missing Appender, or an Appender list in which
// no name resolves.
TEST(Logger, ConfigureErrors) {
  const std::pair<Properties, const char*> cases[] = {
      {Props({{"Appender", "x"}}), "ApplicationException: The Logger definition needs a 'Name' property set."},
      {Props({{"Name", "n"}}), "ApplicationException: The Logger definition needs an 'Appender' property set."},
      {Props({{"Name", "n"}, {"Appender", "nope, , none"}}),
       "ApplicationException: The Logger definition found no valid Appenders in nope, , none"},
  };
  for (const auto& [properties, text] : cases) {
    Logger logger;
    EXPECT_EQ(ThrownText<std::logic_error>([&] { logger.Configure(properties); }), text);
  }
}

// Removing an appender that was added twice takes out only one of its two entries, so it still
// sees "once" a single time. Removing an appender that was never added changes nothing.
TEST(Logger, RemoveTakesTheFirstEntryAndCountsAreTheSmallest) {
  auto twice = std::make_shared<RecordingAppender>();
  auto other = std::make_shared<RecordingAppender>();
  Logger logger;
  logger.SetLevel(LogLevel::All);
  EXPECT_EQ(logger.GetCount(), kUnlimited);
  EXPECT_EQ(logger.GetCapacity(), kUnlimited);
  logger.AddAppender(twice);
  logger.AddAppender(other);
  logger.AddAppender(twice);
  logger.RemoveAppender(twice);
  logger.RemoveAppender(std::make_shared<RecordingAppender>());
  logger.Log(LogLevel::Info, "once");
  EXPECT_EQ(twice->seen, (Strings{"once"}));
  EXPECT_EQ(other->seen, (Strings{"once"}));

  // Once a MemoryAppender is attached, GetCount follows its count of 7 instead of the unlimited
  // value.
  auto memory = std::make_shared<MemoryAppender>();
  memory->SetLayout(std::make_shared<SimpleLayout>());
  logger.AddAppender(memory);
  for (int i = 0; i < 7; ++i) logger.Log(LogLevel::Info, "m");
  EXPECT_EQ(logger.GetCount(), 7u);
}

// Appenders run in the order they were added, and an exception from one stops the rest. The
// SystemDiagnosticsAppender without a layout throws, after the first appender took the event and
// before the last one gets it.
TEST(Logger, AppenderErrorsReachTheCaller) {
  auto first = std::make_shared<MemoryAppender>();
  auto failing = std::make_shared<SystemDiagnosticsAppender>();  // no layout
  auto last = std::make_shared<RecordingAppender>();
  Logger logger;
  logger.SetLevel(LogLevel::All);
  first->SetLayout(std::make_shared<SimpleLayout>());
  logger.AddAppender(first);
  logger.AddAppender(failing);
  logger.AddAppender(last);
  EXPECT_THROW(logger.Log(LogLevel::Info, "x"), std::logic_error);
  EXPECT_EQ(first->GetCount(), 1u);
  EXPECT_TRUE(last->seen.empty());
}

// LogEvent takes the event out of the unique_ptr and parks it. The logger's configured name is
// stamped only on delivery, so the appender sees no name until FlushTo.
TEST(Logger, StampsItsNameOnDeliveredEvents) {
  struct NameAppender final : AbstractAppender {
    std::string name;
    void Append(const std::shared_ptr<AbstractLoggingEvent>& event) override { name = event->GetLoggerName(); }
    void SetProperty(const std::string&, const std::string&) override {}
  };
  auto appender = std::make_shared<NameAppender>();
  LogManager::AddAppender("name-appender", appender);
  CachingLogger logger;
  logger.Configure(Props({{"Name", "MvLogger"}, {"Level", "All"}, {"Appender", "name-appender"}}));
  std::unique_ptr<AbstractLoggingEvent> event = std::make_unique<SimpleLoggingEvent>(LogLevel::Info, "m");
  logger.LogEvent(event);
  EXPECT_EQ(event, nullptr);  // parked
  EXPECT_EQ(appender->name, "");
  std::ostringstream out;
  logger.FlushTo(out);
  EXPECT_EQ(appender->name, "MvLogger");
}

// Four threads log 1000 events each against a capacity of 10000, so all 4000 must still be parked.
// The memory appender then writes one line per event on flush.
TEST(CachingLogger, ThreadsLoggingAtOnceLoseNothingBelowCapacity) {
  auto memory = std::make_shared<MemoryAppender>();
  memory->SetLayout(std::make_shared<SimpleLayout>());
  auto logger = std::make_shared<CachingLogger>();
  logger->SetLevel(LogLevel::All);
  logger->AddAppender(memory);
  logger->SetCapacity(10000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&logger] {
      for (int i = 0; i < 1000; ++i) logger->Log(LogLevel::Info, "event %1%", i);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(logger->GetCount(), 4000u);
  std::ostringstream out;
  logger->FlushTo(out);
  std::size_t lines = 0;
  for (char c : out.str()) lines += c == '\n';
  EXPECT_EQ(lines, 4001u);  // every event, then the flush request
}

}  // namespace
