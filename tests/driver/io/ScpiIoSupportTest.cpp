/*
 * Tests how ScpiIoSupport builds the I/O chain from a resource name and settings. Simulation
 * without a logger gives a bare simulation, a logger adds a tracing layer on top, and a
 * non-simulated resource is refused with std::runtime_error here. A separate test checks that a
 * missing instrument reply is logged as an error before it is thrown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/LoggingInstrumentIo.h"
#include "driver/io/ScpiIoSupport.h"
#include "driver/io/SimulationInstrumentIo.h"
#include "tests/driver/io/ScpiTestHelpers.h"
#include "tests/support/RecordingLogger.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;
using Morvane::Quenly::LogLevel;
using Morvane::Test::RecordingLogger;

namespace {

TEST(IoChain, SimulationWithoutLoggerIsTheBareImplementation) {
  // In simulation the resource name is not opened, so every ResourceInfo field is empty.
  ScpiIoSupport support("TCPIP0::1.2.3.4::INSTR", ScpiIoSettings(true, 2000, nullptr, 100));
  EXPECT_NE(nullptr, std::dynamic_pointer_cast<SimulationInstrumentIo>(support.GetIo()));
  EXPECT_EQ(2000, support.GetIo()->GetTimeout());
  const ResourceInfo info = support.GetResourceInfo();
  EXPECT_EQ("", info.resourceName + info.resourceClass + info.interfaceType);
  // GetFormattedIo hands out the same shared command object each time.
  EXPECT_EQ(support.GetFormattedIo(), support.GetFormattedIo());
}

TEST(IoChain, LoggerAddsTheTracingLayer) {
  auto logger = std::make_shared<RecordingLogger>();
  ScpiIoSupport support("SIM", ScpiIoSettings(true, 2000, logger, 100));
  EXPECT_NE(nullptr, std::dynamic_pointer_cast<LoggingInstrumentIo>(support.GetIo()));
  EXPECT_EQ(2000, support.GetIo()->GetTimeout());
  // Setting the time-out while building the chain writes no trace line.
  EXPECT_TRUE(logger->lines.empty()) << "the time-out is set untraced";

  auto command = support.GetFormattedIo();
  command->SetCommand("FREQ");
  command->AddArgument(1000.0);
  command->SendCommand();
  command->SetCommand("FREQ?");
  command->SendCommand();
  command->ReadResponse();
  double frequency = 0;
  command->ReadDouble(frequency);
  EXPECT_EQ(1000.0, frequency);
  // The logged response is the simulation's own text "1000", not the parsed value.
  EXPECT_EQ((std::vector<std::string>{"  Command: FREQ 1000", "  Command: FREQ?", "  Response: 1000"}), logger->Texts());

  // Close resets the simulation's settings while the command object stays usable, so the query
  // afterwards reads 0.
  support.Close();
  command->SetCommand("FREQ?");
  command->SendCommand();
  command->ReadResponse();
  command->ReadDouble(frequency);
  EXPECT_EQ(0.0, frequency) << "closing forgets every setting";
}

TEST(IoChain, InstrumentWithoutVisaIsRefused) {
  EXPECT_THROW(ScpiIoSupport("TCPIP0::1.2.3.4::INSTR", ScpiIoSettings(false, 2000, nullptr, 100)), std::runtime_error);
}

TEST(IoChain, MissingResponseOnAnInstrumentIsLoggedThenThrown) {
  // A session on an instrument that answers nothing: the chain's bottom is replaced by a
  // simulation, the command object is told it talks to an instrument.
  auto logger = std::make_shared<RecordingLogger>();
  // A simulation with no queued answer stands in for a silent instrument, while the false flag
  // makes the command object treat the empty reply as an instrument error.
  ScpiFormattedIo command(std::make_shared<SimulationInstrumentIo>(), ScpiIoSettings(false, 2000, logger, 100));
  command.ReadResponse();
  ExpectThrowWithText<std::runtime_error>([&] { command.ReadInt64(); }, "No response read from instrument.");
  // The error is logged exactly once, at Error level, with the same text the exception carries.
  ASSERT_EQ(1u, logger->lines.size());
  EXPECT_EQ(LogLevel::Error, logger->lines[0].first);
  EXPECT_EQ("No response read from instrument.", logger->lines[0].second);
}

}  // namespace
