/*
 * Tests the C-API error boundary. runCApi runs a piece of work and returns its result, or on an
 * exception returns 0 and records a type name and message in a CApiErrorInfo. rethrowCApiError
 * turns such a record back into a standard exception on the client side. recordOf drives the first
 * half and clientThrowFor the second, so each case checks both the record and what the client ends
 * up catching.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/CApiError.h"
#include "core/detail/CApiFrame.h"

using Morvane::Lumo::Internal::CApiErrorInfo;
using Morvane::Lumo::Internal::rethrowCApiError;
using Morvane::Lumo::Internal::runCApi;

namespace {

// Runs a work that throws `thrown` through the callee frame and returns the record.
template <class Thrown>
CApiErrorInfo recordOf(Thrown thrown) {
  CApiErrorInfo info;
  // Preset to a stale name so that each case proves the failure path overwrites the record.
  info.exceptionType = "stale";
  // The lambda is declared to return int so runCApi has a result type; because the work throws,
  // the result must be 0.
  int result = runCApi(&info, [&]() -> int { throw thrown; });
  EXPECT_EQ(result, 0);
  return info;
}

// What the client throws for a record: {dynamic type tag, message}.
std::pair<std::string, std::string> clientThrowFor(const CApiErrorInfo& info) {
  try {
    rethrowCApiError(info);
  } catch (const std::bad_alloc&) {
    return {"bad_alloc", ""};
  } catch (const std::out_of_range& e) {
    return {"out_of_range", e.what()};
  } catch (const std::invalid_argument& e) {
    return {"invalid_argument", e.what()};
  } catch (const std::length_error& e) {
    return {"length_error", e.what()};
  } catch (const std::runtime_error& e) {
    // Subclasses must not survive the boundary.
    EXPECT_EQ(typeid(e), typeid(std::runtime_error));
    return {"runtime_error", e.what()};
  }
  // Reached only when rethrowCApiError returns instead of throwing.
  return {"none", ""};
}

}  // namespace

TEST(CApiError, EachExceptionKindCrossesAsSpecified) {
  struct Case {
    CApiErrorInfo record;
    const char* type;
    const char* message;
    const char* clientType;
  };
  // Only the named kinds keep their identity. range_error, a runtime_error subclass, is recorded
  // as runtime_error. domain_error is recorded as "exception" and comes back as runtime_error. A
  // thrown int records "unknown exception".
  const Case cases[] = {
      {recordOf(std::bad_alloc()), "bad_alloc", "std::bad_alloc", "bad_alloc"},
      {recordOf(std::out_of_range("o")), "out_of_range", "o", "out_of_range"},
      {recordOf(std::invalid_argument("i")), "invalid_argument", "i", "invalid_argument"},
      {recordOf(std::length_error("l")), "length_error", "l", "length_error"},
      {recordOf(std::range_error("r")), "runtime_error", "r", "runtime_error"},
      {recordOf(std::domain_error("d")), "exception", "d", "runtime_error"},
      {recordOf(42), "exception", "unknown exception", "runtime_error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_NE(c.record.exceptionType, nullptr);
    EXPECT_STREQ(c.record.exceptionType, c.type);
    if (std::string(c.type) != "bad_alloc") {
      EXPECT_STREQ(c.record.message, c.message);
      EXPECT_EQ(clientThrowFor(c.record), std::make_pair(std::string(c.clientType), std::string(c.message)));
    } else {
      // For bad_alloc only the client type is compared, since clientThrowFor reports it with an
      // empty message.
      EXPECT_EQ(clientThrowFor(c.record).first, "bad_alloc");
    }
  }
}

TEST(CApiError, LongMessageIsCutTo199Characters) {
  const std::string text(250, 'x');
  CApiErrorInfo info = recordOf(std::runtime_error(text));
  // A 250-character message keeps only its first 199 characters in the record.
  EXPECT_EQ(std::string(info.message), text.substr(0, 199));
}

TEST(CApiError, SuccessClearsAStaleRecord) {
  CApiErrorInfo info = recordOf(std::runtime_error("old"));
  ASSERT_NE(info.exceptionType, nullptr);
  // Success returns the work's own value and clears the record: a null type and an empty message.
  EXPECT_EQ(runCApi(&info, [] { return 7; }), 7);
  EXPECT_EQ(info.exceptionType, nullptr);
  EXPECT_EQ(info.message[0], '\0');
}

TEST(CApiError, UnknownTypeNameIsReportedAsUnrecognized) {
  CApiErrorInfo info{};
  // A type name outside the recognized set is rethrown as runtime_error with a fixed message, not
  // the recorded one.
  info.exceptionType = "logic_error";
  EXPECT_EQ(clientThrowFor(info), std::make_pair(std::string("runtime_error"), std::string("Unrecognized exception type")));
}

TEST(CApiError, NamesAreComparedByContentNotPointer) {
  // The name sits in a local array, so its pointer differs from any literal; matching must compare
  // the text.
  char copy[] = "invalid_argument";
  CApiErrorInfo info{};
  info.exceptionType = copy;
  std::strcpy(info.message, "bad");
  EXPECT_EQ(clientThrowFor(info).first, "invalid_argument");
}
