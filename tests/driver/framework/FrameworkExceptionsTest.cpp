/*
 * Checks that the framework exceptions return their message unchanged from what(), whether built
 * from std::string or a C string, and after copying. Handlers tell them apart by type:
 * NullPointerException has its own handler ahead of OstrelException, and InvalidOperationException
 * can be caught as std::runtime_error.
 */
#include "driver/framework/FrameworkExceptions.h"

#include <gtest/gtest.h>

namespace Morvane::OstrelLibraries {
namespace {

TEST(FrameworkExceptions, WhatIsTheMessageUnchangedAndSurvivesCopies) {
  const OperationNotSupportedException fromString(std::string("Operation is not supported for model X"));
  const OperationNotSupportedException fromChars("c text");
  const NullPointerException nullPointer("mpParent expired in DriverNode::GetParent");
  const InvalidOperationException invalid("index '3' is out of range in RepCap collection.");
  EXPECT_STREQ(fromString.what(), "Operation is not supported for model X");
  EXPECT_STREQ(fromChars.what(), "c text");
  EXPECT_STREQ(nullPointer.what(), "mpParent expired in DriverNode::GetParent");
  const InvalidOperationException copy(invalid);
  EXPECT_STREQ(copy.what(), "index '3' is out of range in RepCap collection.");
}

TEST(FrameworkExceptions, KindsAreToldApartByType) {
  // Reports which handler caught the throw. Order matters here, since NullPointerException is
  // tried before OstrelException.
  auto caughtAs = [](auto thrower) {
    try {
      thrower();
    } catch (const NullPointerException&) {
      return "null";
    } catch (const OstrelException&) {
      return "ostrel";
    }
    return "none";
  };
  EXPECT_STREQ(caughtAs([] { throw OperationNotSupportedException("x"); }), "ostrel");
  EXPECT_STREQ(caughtAs([] { throw NullPointerException("x"); }), "null");
  EXPECT_THROW(throw InvalidOperationException("x"), std::runtime_error);
}

}  // namespace
}  // namespace Morvane::OstrelLibraries
