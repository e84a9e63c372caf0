/*
 * Checks how event classes hold their parts. A std::string message is copied, while a const char*
 * message is kept as the caller's pointer until DetachBorrowedText copies it. The tests also
 * confirm that the separate and combined accessors for message and argument agree. A
 * source-location event builds its "text[file:line]" message once, and every event reports a
 * default logger name, a level and a timestamp.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "logging/LoggingEvent.h"

using namespace Morvane::Quenly;

namespace {

// Reassigning the source string after construction leaves the event's copy at "before". The const
// char* event returns the very pointer it was given.
TEST(LoggingEvent, StringMessageIsCopiedCStringIsBorrowed) {
  std::string text = "before";
  SimpleLoggingEvent copied(LogLevel::Info, text);
  text = "after";
  EXPECT_EQ(copied.GetMessageType(), typeid(std::string));
  EXPECT_EQ(*static_cast<const std::string*>(copied.GetMessagePointer()), "before");

  const char* literal = "literal";
  SimpleLoggingEvent borrowed(LogLevel::Info, literal);
  EXPECT_EQ(borrowed.GetMessageType(), typeid(const char*));
  EXPECT_EQ(borrowed.GetMessagePointer(), literal);
  EXPECT_EQ(borrowed.GetMessage().pointer, literal);
}

// After DetachBorrowedText the event owns a copy, yet its message type still reads const char*.
TEST(LoggingEvent, DetachCopiesBorrowedTextAndKeepsItsType) {
  char buffer[] = "temporary";
  SimpleLoggingEvent event(LogLevel::Info, static_cast<const char*>(buffer));
  event.DetachBorrowedText();
  std::strcpy(buffer, "changed!!");
  EXPECT_EQ(event.GetMessageType(), typeid(const char*));
  EXPECT_STREQ(static_cast<const char*>(event.GetMessagePointer()), "temporary");
}

// An event with no argument reports std::nullptr_t and a null pointer, and the combined
// GetArgument agrees with the separate accessors.
TEST(LoggingEvent, ArgumentOperationsAgree) {
  SimpleLoggingEvent none(LogLevel::Info, "m");
  EXPECT_EQ(none.GetArgumentType(), typeid(std::nullptr_t));
  EXPECT_EQ(*none.GetArgument().type, typeid(std::nullptr_t));
  EXPECT_EQ(none.GetArgumentPointer(), nullptr);
  EXPECT_EQ(none.GetArgument().pointer, nullptr);

  LoggingEvent<double> withDouble(LogLevel::Info, "m", 2.5);
  EXPECT_EQ(withDouble.GetArgumentType(), typeid(double));
  EXPECT_EQ(*static_cast<const double*>(withDouble.GetArgumentPointer()), 2.5);
  EXPECT_EQ(withDouble.GetArgument().pointer, withDouble.GetArgumentPointer());
}

TEST(LoggingEvent, SourceLocationComposesOnce) {
  char file[] = "io.cpp";
  SourceLocationSimpleLoggingEvent event(LogLevel::Error, "Timeout", file, 42);
  event.DetachBorrowedText();  // composed now: the file name may go away afterwards
  std::strcpy(file, "xx.cpp");
  EXPECT_EQ(event.GetMessageType(), typeid(std::string));
  const auto* first = static_cast<const std::string*>(event.GetMessagePointer());
  EXPECT_EQ(*first, "Timeout[io.cpp:42]");
  EXPECT_EQ(*static_cast<const std::string*>(event.GetMessage().pointer), "Timeout[io.cpp:42]");

  // A negative line number prints with its sign: "m" at "f", line -3, gives "m[f:-3]".
  SourceLocationSimpleLoggingEvent negative(LogLevel::Error, std::string("m"), "f", -3);
  EXPECT_EQ(*static_cast<const std::string*>(negative.GetMessagePointer()), "m[f:-3]");
}

// An arbitrary level value cast from 45 is kept as given, and the logger name is "Unknown" until
// set. An event built later never has a smaller timestamp.
TEST(LoggingEvent, LoggerNameAndLevel) {
  SimpleLoggingEvent event(static_cast<LogLevel>(45), "m");
  EXPECT_STREQ(event.GetLoggerName(), "Unknown");
  event.SetLoggerName("MvLogger");
  EXPECT_STREQ(event.GetLoggerName(), "MvLogger");
  EXPECT_EQ(static_cast<int>(event.GetLevel()), 45);
  SimpleLoggingEvent later(LogLevel::Info, "m");
  EXPECT_LE(event.GetTimestamp(), later.GetTimestamp());
}

}  // namespace
