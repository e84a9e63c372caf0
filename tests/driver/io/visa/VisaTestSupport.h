#pragma once

// Shared pieces of the VISA I/O tests: the failure lines of a recording logger, the description the
// test VISA library gives for a status, and opening a VISA I/O the way the chain does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/io/VisaInstrumentIo.h"
#include "tests/driver/io/ScpiTestHelpers.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/fakevisa/FakeVisa.h"

extern "C" Morvane::Visa::ViStatus viStatusDesc(Morvane::Visa::ViObject, Morvane::Visa::ViStatus, Morvane::Visa::ViChar*);

namespace Morvane::Test {

namespace Io = Morvane::OstrelLibraries::ScpiIoSupport;

// The texts of the logged lines, each of which must be a failure line (level 70).
inline std::vector<std::string> FailureLines(const RecordingLogger& log) {
  for (const auto& [level, text] : log.lines) EXPECT_EQ(level, Quenly::LogLevel::Error) << text;
  return log.Texts();
}

// What VISA says about `status`: the text the driver must raise and log.
inline std::string Describe(Visa::ViStatus status) {
  char text[256] = {};
  viStatusDesc(0, status, text);
  return text;
}

// A VISA I/O over the test library, opened the way the chain opens it.
inline std::shared_ptr<Io::VisaInstrumentIo> OpenVisa(const std::string& resource,
                                                      const std::shared_ptr<Quenly::ILogger>& logger) {
  auto loader = std::make_shared<Visa::VisaLoader>();
  loader->Load();
  return std::make_shared<Io::VisaInstrumentIo>(resource, loader, logger);
}

}  // namespace Morvane::Test
