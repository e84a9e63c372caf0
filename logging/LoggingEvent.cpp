#include "logging/LoggingEvent.h"

#include <chrono>

namespace Morvane::Quenly {

std::int64_t SteadyNanoseconds() noexcept {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

AbstractLoggingEvent::AbstractLoggingEvent(LogLevel level) : level_(level), timestamp_(SteadyNanoseconds()) {}

AbstractLoggingEvent::~AbstractLoggingEvent() = default;

SimpleLoggingEvent::~SimpleLoggingEvent() = default;

// A null C-string message (a caller's fault) is reported as a std::string message with a null
// pointer; the layouts then write the argument alone.
LogValueRef SimpleLoggingEvent::GetMessage() const { return {&GetMessageType(), GetMessagePointer()}; }

const std::type_info& SimpleLoggingEvent::GetMessageType() const {
  return text_ ? typeid(const char*) : typeid(std::string);
}

const void* SimpleLoggingEvent::GetMessagePointer() const {
  if (text_) return text_;
  return copy_.get();
}

LogValueRef SimpleLoggingEvent::GetArgument() const { return {&typeid(std::nullptr_t), nullptr}; }
const std::type_info& SimpleLoggingEvent::GetArgumentType() const { return typeid(std::nullptr_t); }
const void* SimpleLoggingEvent::GetArgumentPointer() const { return nullptr; }

void SimpleLoggingEvent::DetachBorrowedText() {
  if (!text_ || copy_) return;  // owned already, or nothing borrowed
  copy_ = std::make_unique<std::string>(text_);
  text_ = copy_->c_str();
}

#define QUENLY_DEFINE_EVENT(T) template class LoggingEvent<T>;
QUENLY_EVENT_ARGUMENT_TYPES(QUENLY_DEFINE_EVENT)
#undef QUENLY_DEFINE_EVENT

const std::string& SourceLocationSimpleLoggingEvent::ComposedText() const {
  if (text_.empty()) {
    if (const char* message = MessageChars()) text_ = message;
    text_ += '[';
    if (file_) text_ += file_;
    text_ += ':';
    text_ += std::to_string(line_);
    text_ += ']';
  }
  return text_;
}

LogValueRef SourceLocationSimpleLoggingEvent::GetMessage() const { return {&typeid(std::string), &ComposedText()}; }
const std::type_info& SourceLocationSimpleLoggingEvent::GetMessageType() const { return typeid(std::string); }
const void* SourceLocationSimpleLoggingEvent::GetMessagePointer() const { return &ComposedText(); }

// Composing reads the borrowed message and file name for the last time.
void SourceLocationSimpleLoggingEvent::DetachBorrowedText() { ComposedText(); }

}  // namespace Morvane::Quenly
