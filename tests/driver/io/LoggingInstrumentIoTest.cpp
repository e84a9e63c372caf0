/*
 * Tests LoggingInstrumentIo, which wraps another I/O object and writes a Debug log line for each
 * command and response while handing the transfer on unchanged. String transfers log as "Command:"
 * or "Response:" with the text, byte transfers as the byte count and a comma-separated list cut at
 * the limit given to the constructor. Control calls such as timeouts, clears and service-request
 * setup pass through without log lines, and lines below the logger's level are dropped while the
 * I/O still happens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/LoggingInstrumentIo.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/RecordingScpiIo.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;
using Morvane::Quenly::LogLevel;
using Morvane::Test::RecordingLogger;
using Morvane::Test::RecordingScpiIo;
using Texts = std::vector<std::string>;

namespace {

struct TracedIo {
  // inner and logger are declared before io, so both are built by the time io's constructor
  // receives them.
  explicit TracedIo(uint32_t limit = 100) : io(inner, logger, limit) {}
  std::shared_ptr<RecordingScpiIo> inner = std::make_shared<RecordingScpiIo>();
  std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
  LoggingInstrumentIo io;
};

std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(LoggingIo, TracesTransfersAtDebug) {
  TracedIo traced;
  traced.io.WriteString("*RST");
  // Responses are handed out in order, one per read.
  traced.inner->responses = {"1.5", "ABC", std::string(250, 'x')};
  EXPECT_EQ("1.5", traced.io.ReadString());
  // ReadBytes(16) returns only the three bytes available.
  EXPECT_EQ(BytesOf("ABC"), traced.io.ReadBytes(16));
  traced.io.WriteBytes({});
  traced.io.ReadBytes();
  std::string hundredX = "x";
  for (int i = 1; i < 100; ++i) hundredX += ",x";
  // An empty byte write logs nothing after the label, and the 250-byte response lists the first
  // 100 bytes, the default limit, then ",...".
  EXPECT_EQ((Texts{"  Command: *RST", "  Response: 1.5", "  Response Bytes: 3 A,B,C", "  Command Bytes: ",
                   "  Response Bytes: 250 " + hundredX + ",..."}),
            traced.logger->Texts());
  for (const auto& line : traced.logger->lines) EXPECT_EQ(LogLevel::Debug, line.first);
  EXPECT_EQ((Texts{"*RST", ""}), traced.inner->written);
}

TEST(LoggingIo, AHandedOverTextIsTracedAndHandedOn) {
  TracedIo traced;
  std::string text = "DATA #13abc";
  traced.io.WriteAndTakeString(text);
  EXPECT_EQ(Texts{"  Command: DATA #13abc"}, traced.logger->Texts());
  // The handed-over text reaches the inner I/O through its take path once, and the trace line
  // matches the one WriteString gives.
  EXPECT_EQ(1, traced.inner->taken);
  EXPECT_EQ(Texts{"DATA #13abc"}, traced.inner->written);
}

TEST(LoggingIo, ByteListsAreCutAtTheLimit) {
  // With limit 2 two bytes are listed and ",..." marks the rest; a limit equal to the size lists
  // all without it; limits 0 and 0x80000000 both list nothing.
  const struct { uint32_t limit; std::string data; std::string text; } cases[] = {
      {100, "ABC", "  Command Bytes: 3 A,B,C"},
      {2, "ABC", "  Command Bytes: 3 A,B,..."},
      {3, "ABC", "  Command Bytes: 3 A,B,C"},
      {0, "ABC", "  Command Bytes: 3 ,..."},
      {0x80000000u, "AB", "  Command Bytes: 2 ,..."},
  };
  for (const auto& c : cases) {
    TracedIo traced(c.limit);
    traced.io.WriteBytes(BytesOf(c.data));
    EXPECT_EQ(Texts{c.text}, traced.logger->Texts()) << c.limit;
  }
}

TEST(LoggingIo, ControlOperationsPassUntraced) {
  TracedIo traced;
  traced.io.SetTimeout(2000);
  EXPECT_EQ(2000, traced.io.GetTimeout());
  traced.io.Clear();
  traced.io.Close();
  traced.io.EnableSrqEvent();
  traced.io.DisableSrqEvent();
  traced.io.InstallSrqHandler(nullptr, nullptr);
  traced.io.UninstallSrqHandler(nullptr, nullptr);
  traced.io.ReadStatusByte();
  EXPECT_TRUE(traced.io.IsOpen());
  // None of these calls produced a log line.
  EXPECT_TRUE(traced.logger->lines.empty());
}

TEST(LoggingIo, AFailedWriteLeavesItsCommandLine) {
  TracedIo traced;
  traced.inner->failWrites = true;
  EXPECT_THROW(traced.io.WriteString("*RST"), std::runtime_error);
  // The command line is logged before the inner write fails, so the log still shows what was
  // attempted.
  EXPECT_EQ(Texts{"  Command: *RST"}, traced.logger->Texts());
}

TEST(LoggingIo, LinesBelowTheLoggersLevelAreDropped) {
  TracedIo traced;
  traced.logger->SetLevel(LogLevel::Info);
  traced.io.WriteString("*RST");
  // Both writes still reach the inner I/O although their Debug lines are dropped at Info.
  traced.io.WriteBytes(BytesOf("AB"));
  EXPECT_TRUE(traced.logger->lines.empty());
  EXPECT_EQ(2u, traced.inner->written.size());
}

}  // namespace
