#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

// Expects f() to throw exactly Exception with message text.
template <class Exception, class F>
void ExpectThrowWithText(F&& f, const std::string& text) {
  try {
    f();
    ADD_FAILURE() << "no exception; expected \"" << text << "\"";
  } catch (const Exception& e) {
    EXPECT_EQ(text, e.what());
  } catch (const std::exception& e) {
    ADD_FAILURE() << "other exception: " << e.what() << "; expected \"" << text << "\"";
  }
}

// The message of the Exception that f() throws, or "no exception" (another exception passes).
template <class Exception, class F>
std::string ThrownText(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}
