// Keyword objects on the wire: the keyword reader of the formatted I/O against the simulation
// and against recorded instrument answers, and keyword arguments of SendCommandWithArgument.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/api/RtEnumClasses.h"
#include "driver/io/ScpiFormattedIo.h"
#include "driver/io/SimulationInstrumentIo.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/RecordingScpiIo.h"

namespace Morvane::Orvix {
namespace {

using OstrelLibraries::ScpiIoSupport::ScpiFormattedIo;
using OstrelLibraries::ScpiIoSupport::ScpiIoSettings;
using OstrelLibraries::ScpiIoSupport::SimulationInstrumentIo;

// A query written, then its answer read as a keyword.
template <class Keyword>
Keyword Query(ScpiFormattedIo& io, const std::string& query) {
  io.SetCommand(query);
  io.SendCommand();
  Keyword result;
  io.ReadEnum(result);
  return result;
}

TEST(ReadEnum, SimulatedNeverSetSettingGivesTheFirstKeywordInByteOrder) {
  ScpiFormattedIo io(std::make_shared<SimulationInstrumentIo>(), ScpiIoSettings(true, 2000, nullptr, 100));
  EXPECT_EQ(Query<RtEnumAngleUnits>(io, "UNIT:ANGL?").GetValue(), AngleUnits::Default);
  EXPECT_EQ(Query<RtEnumWaveform>(io, "SOUR1:FUNC?").GetValue(), Waveform::ARB);
  EXPECT_EQ(Query<RtEnumTriggerSource>(io, "TRIG1:SOUR?").GetValue(), TriggerSource::Bus);
  EXPECT_EQ(Query<RtEnumPRBSSequenceType>(io, "SOUR1:FUNC:PRBS:DATA?").GetValue(), PRBSSequenceType::PN10);
  // A stored keyword is read back through the table like an instrument's answer.
  io.SetCommand("UNIT:ANGL RAD");
  io.SendCommand();
  EXPECT_EQ(Query<RtEnumAngleUnits>(io, "UNIT:ANGL?").GetValue(), AngleUnits::Radian);
}

TEST(ReadEnum, InstrumentAnswerIsLookedUpExactly) {
  auto instrument = std::make_shared<Morvane::Test::RecordingScpiIo>();
  ScpiFormattedIo io(instrument, ScpiIoSettings(false, 2000, nullptr, 100));
  instrument->responses = {"SAMP", "0", "rad"};
  EXPECT_EQ(Query<RtEnumAngleUnits>(io, "UNIT:ANGL?").GetValue(), AngleUnits::Sample);
  // "0" is no keyword outside simulation.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Query<RtEnumAngleUnits>(io, "UNIT:ANGL?"); }),
            "Invalid string value '0' for enumeration 'enum Morvane::Orvix::AngleUnits'");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Query<RtEnumAngleUnits>(io, "UNIT:ANGL?"); }),
            "Invalid string value 'rad' for enumeration 'enum Morvane::Orvix::AngleUnits'");
  // A failed read leaves the object as it was.
  instrument->responses = {"XYZ"};
  RtEnumAngleUnits held(AngleUnits::Radian);
  EXPECT_THROW(io.ReadEnum(held), std::runtime_error);
  EXPECT_EQ(held.GetValue(), AngleUnits::Radian);
  // An empty answer from an instrument is no response at all.
  instrument->responses = {""};
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Query<RtEnumAngleUnits>(io, "UNIT:ANGL?"); }), "No response read from instrument.");
}

TEST(SendCommandWithArgument, KeywordClassesWriteTheirKeyword) {
  auto instrument = std::make_shared<Morvane::Test::RecordingScpiIo>();
  ScpiFormattedIo io(instrument, ScpiIoSettings(false, 2000, nullptr, 100));
  SendCommandWithArgument(io, "SOUR1:FUNC", RtEnumWaveform(Waveform::Sinusoid));
  SendCommandWithArgument(io, "SOUR1:FREQ", RtEnumMaxMinDef(MaxMinDef::Default));
  SendCommandWithArgument(io, "SOUR2:AM:SOUR", RtEnumModulationSource(ModulationSource::Channel1));
  SendCommandWithArgument(io, "SOUR1:SWE:SPAC", RtEnumSweepSpacing(SweepSpacing::Linear));
  EXPECT_EQ(instrument->written,
            (std::vector<std::string>{"SOUR1:FUNC SIN", "SOUR1:FREQ DEF", "SOUR2:AM:SOUR CH1", "SOUR1:SWE:SPAC LIN"}));
  // A value without keyword sends nothing.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { SendCommandWithArgument(io, "SOUR1:FUNC", RtEnumWaveform(static_cast<Waveform>(10))); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::Waveform', value = 10");
  EXPECT_EQ(instrument->written.size(), 4u);
}

}  // namespace
}  // namespace Morvane::Orvix
