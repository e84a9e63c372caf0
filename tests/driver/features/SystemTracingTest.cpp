// The tracing switch: the threshold moves between the stored level and Off, the kept trace is
// appended to the named file (layout, mode 0600, no symbolic link, failures reported), and the
// calibration code never reaches the file.

#include "driver/features/services/ServiceNodes.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/api/Orvix.h"
#include "driver/root/OrvixImpl.h"
#include "tests/driver/features/FeatureTestSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
namespace fs = std::filesystem;
using Quenly::LogLevel;

constexpr const char* kHeader = "\n  Level     TimeStamp    DeltaTime    Message\n";

std::string FileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SystemTracingTest : public NodeTest {
 protected:
  Morvane::Test::ScratchDirectory scratch{"orvix_tracing"};

  // The switch over the driver logger (memory appender), as a driver built with `options` has it.
  std::shared_ptr<OrvixSystemTracingImpl> OverDriverLogger(const std::string& options) {
    Simulate("71422B");
    root->logger = ConfigureLogging(options);
    return Make<OrvixSystemTracingImpl>();
  }
  // The switch over the recording logger at `threshold`.
  std::shared_ptr<OrvixSystemTracingImpl> OverRecordingLogger(LogLevel threshold) {
    Simulate("71422B");
    log->SetLevel(threshold);
    return Make<OrvixSystemTracingImpl>();
  }
};

TEST_F(SystemTracingTest, WithoutTheTraceOption) {
  auto tracing = OverDriverLogger("Simulate=true");
  EXPECT_FALSE(tracing->GetEnabled());
  EXPECT_EQ(tracing->GetLevel(), TracingLevel::Info);
  EXPECT_EQ(tracing->GetFileName(), "Orvix_LogOutput.txt");
  tracing->Write("x");
  tracing->SetEnabled(false);  // off already: nothing is written
  EXPECT_FALSE(fs::exists("Orvix_LogOutput.txt"));
  tracing->SetEnabled(true);
  EXPECT_EQ(root->logger->GetLevel(), LogLevel::Info);
}

TEST_F(SystemTracingTest, LevelEnabledAndWrite) {
  auto tracing = OverRecordingLogger(LogLevel::Off);
  tracing->SetLevel(TracingLevel::Warning);  // untraced while off, the threshold stays
  tracing->Write("x");
  EXPECT_TRUE(log->lines.empty());
  EXPECT_EQ(log->GetLevel(), LogLevel::Off);
  EXPECT_EQ(tracing->GetLevel(), TracingLevel::Warning);
  tracing->SetEnabled(true);
  EXPECT_EQ(log->GetLevel(), LogLevel::Warning);
  tracing->Write("x");
  EXPECT_EQ(log->lines, (Lines{{LogLevel::Warning, "SystemTracing.Write(message)\nx"}}));

  log->lines.clear();
  log->SetLevel(LogLevel::Debug);
  EXPECT_TRUE(tracing->GetEnabled());
  EXPECT_EQ(tracing->GetLevel(), TracingLevel::Warning);  // the stored level, not the threshold
  tracing->SetLevel(TracingLevel::Error);
  EXPECT_EQ(log->GetLevel(), LogLevel::Error);
  tracing->SetFileName("other.txt");
  EXPECT_EQ(log->lines, (Lines{{Info, "SystemTracing.GetEnabled()"},
                               {Info, "  Returned: true"},
                               {Info, "SystemTracing.GetLevel()"},
                               {Info, "  Returned: value=Warning"},
                               {Info, "SystemTracing.SetLevel(value=Error)"}}));
  log->SetLevel(LogLevel::Info);
  tracing->SetFileName("third.txt");
  EXPECT_EQ(log->lines.back(), (Line{Info, "SystemTracing.SetFileName(value=third.txt)"}));
  EXPECT_EQ(tracing->GetFileName(), "third.txt");
}

TEST_F(SystemTracingTest, FlushAppendsTheKeptTraceToAPrivateFile) {
  {
    std::ofstream earlier("Orvix_LogOutput.txt");
    earlier << "earlier\n";
  }
  ::chmod("Orvix_LogOutput.txt", 0644);
  auto tracing = OverDriverLogger("Simulate=true, Trace=true");
  tracing->Write("first");
  tracing->Flush();
  std::string text = FileText("Orvix_LogOutput.txt");
  EXPECT_EQ(text.rfind(std::string("earlier\n") + kHeader, 0), 0u) << text;
  const auto write = text.find("SystemTracing.Write(message)");
  const auto flush = text.find("SystemTracing.Flush()");
  const auto request = text.find(" - flush request");
  EXPECT_TRUE(write < flush && flush < request && request != std::string::npos) << text;

  // A new file is made with mode 0600; switching off flushes once, a second switch-off writes nothing.
  tracing->SetFileName("new.txt");
  tracing->SetEnabled(false);
  EXPECT_EQ(root->logger->GetLevel(), LogLevel::Off);
  struct stat info {};
  ASSERT_EQ(::stat("new.txt", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  text = FileText("new.txt");
  EXPECT_NE(text.find("SystemTracing.SetEnabled(value=False)"), std::string::npos) << text;
  tracing->SetEnabled(false);
  EXPECT_EQ(FileText("new.txt"), text);
}

// A symbolic link under the file name is refused; the kept entries wait for the next flush.
TEST_F(SystemTracingTest, SymbolicLinksAreRefusedAndTheEntriesKept) {
  {
    std::ofstream target("target.txt");
    target << "keep\n";
  }
  fs::create_symlink("target.txt", "Orvix_LogOutput.txt");
  auto tracing = OverDriverLogger("Simulate=true, Trace=true");
  tracing->Write("marker");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { tracing->Flush(); }),
            "Unable to open trace file 'Orvix_LogOutput.txt'");
  EXPECT_EQ(FileText("target.txt"), "keep\n");
  // Switching off passes the failure on and leaves tracing on.
  EXPECT_THROW(tracing->SetEnabled(false), std::runtime_error);
  EXPECT_EQ(root->logger->GetLevel(), LogLevel::Debug);
  tracing->SetFileName("good.txt");
  tracing->Flush();
  EXPECT_NE(FileText("good.txt").find("marker"), std::string::npos);
}

TEST_F(SystemTracingTest, WriteFailuresAreReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto tracing = OverDriverLogger("Simulate=true, Trace=true");
  tracing->SetFileName("/dev/full");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { tracing->Flush(); }), "Unable to write trace file '/dev/full'");
}

// Through the whole driver: the code reaches neither the kept trace nor the simulation's answers.
TEST_F(SystemTracingTest, TheCalibrationCodeNeverReachesTheFile) {
  Orvix driver("", false, false, "Simulate=true, Model=71422B, Trace=true");
  driver.Calibration()->SetSecureState(false, "AB12");
  EXPECT_FALSE(driver.Calibration()->GetSecureStateEnabled());
  driver.System()->Tracing()->Flush();
  const std::string text = FileText("Orvix_LogOutput.txt");
  EXPECT_EQ(text.find("AB12"), std::string::npos) << text;
  EXPECT_NE(text.find("code=****"), std::string::npos) << text;
  EXPECT_NE(text.find("CAL:SEC:STAT 0,****"), std::string::npos) << text;
}

}  // namespace
}  // namespace Morvane::Orvix
