#pragma once

// Small helpers shared by the logging tests.

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "logging/Appender.h"
#include "logging/Layout.h"
#include "logging/LoggingEvent.h"
#include "logging/Properties.h"

namespace Morvane::Quenly::Test {

inline Properties Props(std::initializer_list<std::pair<const std::string, std::string>> entries) {
  return std::make_shared<std::unordered_map<std::string, std::string>>(entries);
}

// An event with a std::string message and a time stamp chosen by the test.
class StampedEvent final : public AbstractLoggingEvent {
 public:
  StampedEvent(LogLevel level, std::int64_t timestamp, std::string message)
      : AbstractLoggingEvent(level, timestamp), message_(std::move(message)) {}
  LogValueRef GetMessage() const override { return {&typeid(std::string), &message_}; }
  const std::type_info& GetMessageType() const override { return typeid(std::string); }
  const void* GetMessagePointer() const override { return &message_; }
  LogValueRef GetArgument() const override { return {&typeid(std::nullptr_t), nullptr}; }
  const std::type_info& GetArgumentType() const override { return typeid(std::nullptr_t); }
  const void* GetArgumentPointer() const override { return nullptr; }

 private:
  std::string message_;
};

// The text of the E that `work` throws, or "<nothing thrown>".
template <class E, class Work>
std::string ThrownText(Work&& work) {
  try {
    work();
  } catch (const E& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

// Captures what is written to a standard stream while it lives.
class CaptureStream {
 public:
  explicit CaptureStream(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf(text_.rdbuf())) {}
  ~CaptureStream() { stream_.rdbuf(saved_); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::ostringstream text_;
  std::streambuf* saved_;
};

// Records the message text of every appended event, in order; never formats.
class RecordingAppender final : public AbstractAppender {
 public:
  explicit RecordingAppender(bool deferrable = true) : deferrable_(deferrable) {}
  bool AllowsDeferredAppend() const override { return deferrable_; }
  void Append(const std::shared_ptr<AbstractLoggingEvent>& event) override {
    const LogValueRef message = event->GetMessage();
    seen.push_back(*message.type == typeid(std::string) ? *static_cast<const std::string*>(message.pointer)
                                                        : std::string(static_cast<const char*>(message.pointer)));
  }
  void SetProperty(const std::string&, const std::string&) override {}
  void FlushTo(std::ostream&) override { seen.push_back("<flush>"); }

  std::vector<std::string> seen;

 private:
  bool deferrable_;
};

// A layout that writes the message text and a line end, or throws for one chosen message.
class PlainLayout final : public AbstractLayout {
 public:
  explicit PlainLayout(std::string failOn = {}) : failOn_(std::move(failOn)) {}
  void Format(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event, char) override {
    const LogValueRef message = event->GetMessage();
    const std::string text = *message.type == typeid(std::string) ? *static_cast<const std::string*>(message.pointer)
                                                                   : static_cast<const char*>(message.pointer);
    if (!failOn_.empty() && text == failOn_) throw std::runtime_error("bad item");
    out << text << "\n";
  }

 private:
  std::string failOn_;
};

}  // namespace Morvane::Quenly::Test
