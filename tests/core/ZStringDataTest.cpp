/*
 * Checks the C API over ZStringData blocks: construction from a pointer and length,
 * reference-counted copy and destruct, and failures reported through CApiErrorInfo instead of
 * exceptions.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZStringData.h"
#include "tests/support/AllocationCounter.h"

using namespace Morvane::Lumo::Internal;

TEST(ZStringData, BlockKeepsEmbeddedZerosAndTerminates) {
  CApiErrorInfo info;
  const char text[] = {'a', 'b', '\0', 'c', 'd'};
  ZStringData* block = ZStringData_C_API_constructCString(&info, text, 5);
  ASSERT_EQ(info.exceptionType, nullptr);
  EXPECT_EQ(ZStringData_C_API_getLength(&info, block), 5u);
  const char* data = ZStringData_C_API_getConstDataPointer(&info, block);
  // Six bytes are read: the five given, embedded zero included, plus the terminating zero the
  // block appends.
  EXPECT_EQ(std::string(data, 6), std::string("ab\0cd\0", 6));
  ZStringData_C_API_destruct(&info, block);
}

TEST(ZStringData, CopySharesAndLastDestructFrees) {
  CApiErrorInfo info;
  Morvane::Test::AllocationScope scope;
  ZStringData* block = ZStringData_C_API_constructCString(&info, "x", 1);
  // Copy returns the same block, so only one allocation happens. Two destructs are then needed,
  // and destructing null leaves info without an error.
  EXPECT_EQ(ZStringData_C_API_copy(&info, block), block);
  EXPECT_EQ(scope.allocations(), 1u);
  ZStringData_C_API_destruct(&info, block);
  ZStringData_C_API_destruct(&info, block);  // ASan reports a leak or a double free otherwise
  ZStringData_C_API_destruct(&info, nullptr);
  EXPECT_EQ(info.exceptionType, nullptr);
}

TEST(ZStringData, ImpossibleSizeReportsBadAlloc) {
  CApiErrorInfo info;
  // A SIZE_MAX request cannot be allocated. The failure comes back as a null block and null text,
  // with exceptionType set to "bad_alloc".
  ZStringDataWithText r = ZStringData_C_API_constructCStringWithSize(&info, SIZE_MAX);
  EXPECT_EQ(r.block, nullptr);
  EXPECT_EQ(r.text, nullptr);
  ASSERT_NE(info.exceptionType, nullptr);
  EXPECT_STREQ(info.exceptionType, "bad_alloc");
}
