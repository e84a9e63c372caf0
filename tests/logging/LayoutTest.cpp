/*
 * Tests the layouts that turn one event into one line of text. A RegLayout line holds the level
 * right-aligned to seven characters, the seconds since the first event it formatted, the time
 * since the previous event in a scaled unit, and the message. A RegLayout keeps its first and
 * previous time stamps between Format calls, so RegLines feeds all its events through one layout
 * in order. The expected line is the last of each run. SimpleLayout writes "[level] - message".
 * Both layouts take messages of other types through the renderer LogManager holds for that type.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "LoggingTestSupport.h"
#include "logging/IRenderer.h"
#include "logging/Layout.h"
#include "logging/LogManager.h"

using namespace Morvane::Quenly;
using Morvane::Quenly::Test::Props;
using Morvane::Quenly::Test::StampedEvent;
using Morvane::Quenly::Test::ThrownText;

namespace {

// Event time stamps are in nanoseconds.
constexpr std::int64_t kSecond = 1000000000;

// Formats events with one RegLayout: {level, time stamp in ns, message}.
std::vector<std::string> RegLines(std::initializer_list<std::tuple<int, std::int64_t, const char*>> events,
                                  char separator = ' ') {
  // One layout for the whole list: elapsed and delta values are relative to the events it
  // formatted before.
  RegLayout layout;
  std::vector<std::string> lines;
  for (const auto& [level, stamp, message] : events) {
    std::ostringstream out;
    layout.Format(out, std::make_shared<StampedEvent>(static_cast<LogLevel>(level), stamp, message), separator);
    lines.push_back(out.str());
  }
  return lines;
}

// In the second run the delta is 2250000000 − 2248500000 = 1.5 ms, shown as "1.5 mS". In the third
// run it is 5 s − 2 s, shown as "3.000 s". In the fourth, 12345678901 ns rounds to 12.345679 s
// elapsed and 12.35 s delta. The unit "s" carries an extra blank once the delta reaches 10 s.
TEST(RegLayout, WritesTheTraceLine) {
  const auto lines = RegLines({
      {50, 0, "message text"},
      {50, 2250000000, "message text"},  // the previous one below, 1.5 ms before
  });
  EXPECT_EQ(lines[0], "   Info -   0.000000 s        0 nS  message text\n");

  const auto more = RegLines({{50, 0, "m"}, {50, 2248500000, "m"}, {50, 2250000000, "message text"}});
  EXPECT_EQ(more[2], "   Info -   2.250000 s      1.5 mS  message text\n");

  const auto debug = RegLines({{50, 0, "m"}, {50, 2 * kSecond, "m"}, {40, 5 * kSecond, "message text"}});
  EXPECT_EQ(debug[2], "  Debug -   5.000000 s    3.000 s  message text\n");

  const auto warning = RegLines({{50, 0, "m"}, {60, 12345678901, "message text"}});
  EXPECT_EQ(warning[1], "Warning -  12.345679 s    12.35 s   message text\n");
}

TEST(RegLayout, DeltaRows) {
  // The switch points of the delta column. 999 ns stays in nS, and 1000 ns becomes 1.0 uS. Seconds
  // show three decimals at 1 s, two at 10 s, one at 100 s and none at 1000 s.
  const std::pair<std::int64_t, const char*> cases[] = {
      {999, "    999 nS "},         {1000, "    1.0 uS "},         {kSecond / 1000, "    1.0 mS "},
      {kSecond, "  1.000 s "},      {10 * kSecond, "  10.00 s  "},    {100 * kSecond, "  100.0 s  "},
      {1000 * kSecond, "   1000 s  "},
  };
  for (const auto& [delta, text] : cases) {
    const auto lines = RegLines({{50, 0, "a"}, {50, delta, "b"}});
    // The delta text must sit between the elapsed column's " s " and the message "b", so the
    // search checks both its value and its place in the line.
    EXPECT_NE(lines[1].find(std::string(" s ") + " " + text + " b"), std::string::npos) << delta << ": " << lines[1];
  }
}

TEST(RegLayout, ClampsBackwardsDeltaAndShowsNegativeElapsed) {
  // The base stays at the first event (1 s). The second event is 0.5 s before it: its elapsed time
  // prints as −0.500000 s and its delta is clamped to 0. The third event is measured from 0.5 s,
  // so its delta is 500.0 mS while its elapsed time is 0.
  const auto lines = RegLines({{50, kSecond, "a"}, {50, kSecond / 2, "b"}, {50, kSecond, "c"}});
  EXPECT_EQ(lines[1], "   Info -  -0.500000 s        0 nS  b\n");
  EXPECT_EQ(lines[2], "   Info -   0.000000 s    500.0 mS  c\n");  // previousTime moved back
}

TEST(RegLayout, UnnamedLevelSeparatorAndNullEvent) {
  // A level without a name prints as "(LogLevel)45", which is wider than seven characters and gets
  // no padding.
  EXPECT_EQ(RegLines({{45, 0, "x"}})[0], "(LogLevel)45 -   0.000000 s        0 nS  x\n");
  // The separator takes the place of exactly four blanks: the two around the dash, the one before
  // the delta and the one before the message. Padding blanks stay as spaces.
  EXPECT_EQ(RegLines({{70, 0, "x"}}, '\x08')[0], "  Error\x08-\x08  0.000000 s \x08      0 nS \x08x\n");
  RegLayout layout;
  std::ostringstream out;
  // A null event throws before anything reaches the stream.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { layout.Format(out, nullptr, ' '); }),
            "ArgumentNullException: logEvent");
  EXPECT_EQ(out.str(), "");
}

TEST(RegLayout, FillsTheArgumentIntoTheMessage) {
  RegLayout layout;
  std::ostringstream out;
  layout.Format(out, std::make_shared<LoggingEvent<std::string>>(LogLevel::Info, "  Returned: %1%", std::string("value=2s")),
                ' ');
  // For a named level and a small delta the fixed prefix is 36 characters, so the message starts
  // at 36. Here "%1%" is filled with the string argument.
  EXPECT_EQ(out.str().substr(36), "  Returned: value=2s\n");
}

TEST(SimpleLayout, WritesLevelAndMessage) {
  SimpleLayout layout;
  std::ostringstream out;
  layout.Format(out, std::make_shared<LoggingEvent<int>>(LogLevel::Info, "message %1%", 7), ' ');
  layout.Format(out, std::make_shared<SimpleLoggingEvent>(static_cast<LogLevel>(45), "odd"), '\x08');
  layout.Format(out, nullptr, ' ');
  // The separator replaces the two blanks around the dash. Unlike RegLayout, a null event writes
  // an error line instead of throwing.
  EXPECT_EQ(out.str(), "[Info] - message 7\n[(LogLevel)45]\x08-\x08odd\nError: logEvent==nullptr\n");
}

TEST(Layout, ConfigureNames) {
  SimpleLayout layout;
  // Without a "Name" property the name is "Unnamed Layout". An explicit empty name is kept as it
  // is.
  layout.Configure(Props({{"Other", "x"}}));
  EXPECT_EQ(layout.GetName(), "Unnamed Layout");
  layout.Configure(Props({{"Name", ""}}));
  EXPECT_EQ(layout.GetName(), "");
}

// A message of a non-text type: a RegLayout asks for the renderer of the argument's type.
class IntRenderer final : public IRenderer {
 public:
  // Reads the int through the message's pointer. It is valid only for LogValueRefs whose type is
  // int.
  std::string Render(const LogValueRef& message, const LogValueRef&) override {
    return "rendered " + std::to_string(*static_cast<const int*>(message.pointer));
  }
  std::string Render(const LogValueRef& value) override { return Render(value, value); }
  // LogManager keys renderers by this type, so the renderer is picked for events whose message
  // type is int.
  const std::type_info& GetRenderedType() const override { return typeid(int); }
  void Configure(const Properties&) override {}
};

class IntMessageEvent final : public SimpleLoggingEvent {
 public:
  IntMessageEvent() : SimpleLoggingEvent(LogLevel::Info, "unused") {}
  // Both the message and the argument point at the same int, 9, so the text "unused" given to the
  // base class never reaches a layout.
  LogValueRef GetMessage() const override { return {&typeid(int), &value_}; }
  const std::type_info& GetMessageType() const override { return typeid(int); }
  const void* GetMessagePointer() const override { return &value_; }
  LogValueRef GetArgument() const override { return {&typeid(int), &value_}; }
  const std::type_info& GetArgumentType() const override { return typeid(int); }

 private:
  int value_ = 9;
};

TEST(Layout, NonTextMessagesGoThroughRenderers) {
  // The renderer is registered for the whole process, so it stays in place after this test.
  LogManager::AddRenderer(std::make_shared<IntRenderer>());
  std::ostringstream simple, reg;
  SimpleLayout().Format(simple, std::make_shared<IntMessageEvent>(), ' ');
  RegLayout().Format(reg, std::make_shared<IntMessageEvent>(), ' ');
  EXPECT_EQ(simple.str(), "[Info] - rendered 9\n");
  EXPECT_EQ(reg.str().substr(36), "  rendered 9\n");
}

}  // namespace
