/*
 * Tests ServiceRequestEventArgs as a value: a default object reads None, copies keep their own
 * status byte, a moved-from object reads None, and the status byte prints as flag text.
 */
#include "driver/api/ServiceRequestEventArgs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Morvane::Orvix {
namespace {

TEST(ServiceRequestEventArgs, ValueSemantics) {
  EXPECT_EQ(ServiceRequestEventArgs().GetStatusByte(), StatusByteFlags::None);
  // 0x140 includes bit 0x100, which has no name, so it prints as "RequestServiceSummary|256" at
  // the end.
  ServiceRequestEventArgs original(static_cast<StatusByteFlags>(0x140));
  ServiceRequestEventArgs copy(original);
  EXPECT_EQ(static_cast<int>(copy.GetStatusByte()), 0x140);
  copy = ServiceRequestEventArgs(StatusByteFlags::RequestServiceSummary);
  EXPECT_EQ(static_cast<int>(original.GetStatusByte()), 0x140);  // copies never share a record
  ServiceRequestEventArgs moved(std::move(original));
  EXPECT_EQ(static_cast<int>(moved.GetStatusByte()), 0x140);
  EXPECT_EQ(original.GetStatusByte(), StatusByteFlags::None);  // NOLINT: a moved-from object reads None
  original = moved;
  EXPECT_EQ(static_cast<int>(original.GetStatusByte()), 0x140);
  std::ostringstream text;
  text << moved.GetStatusByte();
  EXPECT_EQ(text.str(), "RequestServiceSummary|256");
}

TEST(ServiceRequestEventArgs, RecordText) {
  // A default record's text is this fixed placeholder.
  EXPECT_EQ(ServiceRequestEventArgsImpl().ToString(), "ServiceRequestEventArgs{...}");
}

}  // namespace
}  // namespace Morvane::Orvix
