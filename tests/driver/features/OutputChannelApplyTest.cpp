// The apply node: the ten setters with their leading "DEF" places and gates, and the
// configuration query with its answer split into keyword and three numbers.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/api/Orvix.h"
#include "tests/driver/features/FeatureTestSupport.h"
#include "tests/support/emulator/ScpiEmulator.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;

class OutputChannelApplyTest : public ChannelCaseTest {};

// Each setter sends three fields, with the frequency or rate first, then amplitude, then offset.
// SetDC fills the first two fields with DEF and SetNoise fills the first. Numbers are printed in
// shortest form, so 1e3 goes out as 1000, 1e6 as 1e+06 and zero as 0e+00. 71110A and 71120A use
// the bare APPL form on either channel. Gated calls write nothing and add an Error trace line:
// PRBS on 71120A, triangle and arbitrary on 71110A, and user-defined on STU71312A.
TEST_F(OutputChannelApplyTest, Setters) {
  Run({
      {"71422B", 1, [](Chan& c) { Apply(c).SetSinusoid(1000, 0.1, 0); }, {"SOUR1:APPL:SIN 1000,0.1,0e+00"},
       {{Info, "OutputChannelApply.SetSinusoid(frequency=1000, amplitude=0.1, offset=0e+00)"}}},
      {"71110A", 1, [](Chan& c) { Apply(c).SetSinusoid(1000, 0.1, 0); }, {"APPL:SIN 1000,0.1,0e+00"},
       {{Info, "OutputChannelApply.SetSinusoid(frequency=1000, amplitude=0.1, offset=0e+00)"}}},
      {"71120A", 1, [](Chan& c) { Apply(c).SetDC(2.5); }, {"APPL:DC DEF,DEF,2.5"},
       {{Info, "OutputChannelApply.SetDC(offset=2.5)"}}},
      {"71422B", 2, [](Chan& c) { Apply(c).SetDC(-1); }, {"SOUR2:APPL:DC DEF,DEF,-1"},
       {{Info, "OutputChannelApply.SetDC(offset=-1)"}}},
      {"71120A", 1, [](Chan& c) { Apply(c).SetNoise(0.1, 0.5); }, {"APPL:NOIS DEF,0.1,0.5"},
       {{Info, "OutputChannelApply.SetNoise(amplitude=0.1, offset=0.5)"}}},
      {"STU71311A", 1, [](Chan& c) { Apply(c).SetArbWaveform(1e6, 2, 0.5); }, {"SOUR1:APPL:ARB 1e+06,2,0.5"},
       {{Info, "OutputChannelApply.SetArbWaveform(sampleRate=1e+06, amplitude=2, offset=0.5)"}}},
      {"STU71311A", 2, [](Chan& c) { Apply(c).SetPRBS(1000, 1, 0.25); }, {"SOUR2:APPL:PRBS 1000,1,0.25"},
       {{Info, "OutputChannelApply.SetPRBS(bitRate=1000, amplitude=1, offset=0.25)"}}},
      {"71120A", 1, [](Chan& c) { Apply(c).SetPRBS(1000, 1, 0); }, {},
       {{Info, "OutputChannelApply.SetPRBS(bitRate=1000, amplitude=1, offset=0e+00)"},
        {Error, "  Operation is not supported for model 71120A in SetPRBS"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetPRBS")},
      {"STU71311A", 1, [](Chan& c) { Apply(c).SetTriangle(50, 1, 0); }, {"SOUR1:APPL:TRI 50,1,0e+00"},
       {{Info, "OutputChannelApply.SetTriangle(frequency=50, amplitude=1, offset=0e+00)"}}},
      {"71110A", 2, [](Chan& c) { Apply(c).SetTriangle(50, 1, 0); }, {},
       {{Info, "OutputChannelApply.SetTriangle(frequency=50, amplitude=1, offset=0e+00)"},
        {Error, "  Operation is not supported for model 71110A in SetTriangle"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SetTriangle")},
      {"71110A", 1, [](Chan& c) { Apply(c).SetArbWaveform(1e6, 2, 0.5); }, {},
       {{Info, "OutputChannelApply.SetArbWaveform(sampleRate=1e+06, amplitude=2, offset=0.5)"},
        {Error, "  Operation is not supported for model 71110A in SetArbWaveform"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SetArbWaveform")},
      {"71822A", 2, [](Chan& c) { Apply(c).SetPulse(1e3, 2, 0); }, {"SOUR2:APPL:PULS 1000,2,0e+00"},
       {{Info, "OutputChannelApply.SetPulse(frequency=1000, amplitude=2, offset=0e+00)"}}},
      {"71120A", 1, [](Chan& c) { Apply(c).SetRamp(10, 0.5, 0.1); }, {"APPL:RAMP 10,0.5,0.1"},
       {{Info, "OutputChannelApply.SetRamp(frequency=10, amplitude=0.5, offset=0.1)"}}},
      {"71809A", 1, [](Chan& c) { Apply(c).SetSquare(2e5, 1.5, -0.5); }, {"SOUR1:APPL:SQU 2e+05,1.5,-0.5"},
       {{Info, "OutputChannelApply.SetSquare(frequency=2e+05, amplitude=1.5, offset=-0.5)"}}},
      {"STU71312A", 1, [](Chan& c) { Apply(c).SetUserDefinedWaveform(5000, 3, -2.5); }, {},
       {{Info, "OutputChannelApply.SetUserDefinedWaveform(frequency=5000, amplitude=3, offset=-2.5)"},
        {Error, "  Operation is not supported for model STU71312A in SetUserDefinedWaveform"}},
       {}, Refused<NotSupported>("Operation is not supported for model STU71312A in SetUserDefinedWaveform")},
      {"71110A", 2, [](Chan& c) { Apply(c).SetUserDefinedWaveform(5000, 3, -2.5); }, {"APPL:USER 5000,3,-2.5"},
       {{Info, "OutputChannelApply.SetUserDefinedWaveform(frequency=5000, amplitude=3, offset=-2.5)"}}},
  });
}

// The query writes SOURn:APPL? or the bare APPL?. The answer is a quoted keyword followed by
// comma-separated numbers, and it is read both in exponent form and in plain form.
TEST_F(OutputChannelApplyTest, QueryCommandAndTraces) {
  FunctionShape function{};
  double frequency = 0, amplitude = 0, offset = 0;
  // Captured by reference, so every row writes into the same four variables, and the simulation
  // checks below see what that query leaves in them.
  auto query = [&](Chan& c) { Apply(c).QueryOutputConfiguration(function, frequency, amplitude, offset); };
  Run({
      {"71822A", 2, query, {"SOUR2:APPL?"},
       {{Info, "OutputChannelApply.QueryOutputConfiguration()"},
        {Info, "  Returned: function=Sinusoid, frequency=1000, amplitude=0.1, offset=-0.25"}},
       {"\"SIN +1.0E+03,+1.0E-01,-2.5E-01\""}},
      {"71110A", 2, query, {"APPL?"},
       {{Info, "OutputChannelApply.QueryOutputConfiguration()"},
        {Info, "  Returned: function=User, frequency=5000, amplitude=3, offset=-2.5"}},
       {"\"USER 5000,3,-2.5\""}},
  });
  // In simulation nothing is written, whatever was applied before.
  Simulate("71422B");
  // A square is applied first, so the Sinusoid and zeros expected below show the simulated query
  // does not read back that setting.
  Apply(Channel(1)).SetSquare(1000, 1, 1);
  // Drops the set's command and trace, so the checks below see only the query.
  Clear();
  // Pulse is planted so that reading Sinusoid afterwards proves the query wrote the shape.
  function = FunctionShape::Pulse;
  query(Channel(1));
  EXPECT_EQ(function, FunctionShape::Sinusoid);
  EXPECT_EQ(frequency, 0.0);
  // In simulation the query reports Sinusoid and zeros without sending APPL?.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Calls(), (Lines{{Info, "OutputChannelApply.QueryOutputConfiguration()"},
                            {Info, "  Returned: function=Sinusoid, frequency=0e+00, amplitude=0e+00, offset=0e+00"}}));
  // Apply stores under its own header: the output function still reads its own setting.
  EXPECT_EQ(Function(Channel(1)).GetFunction(), FunctionShape::Arbitrary);
  // The status check runs in simulation too.
  TearDown();
  // A fresh simulation with the status check turned on through the extra option text.
  Simulate("71422B", ", QueryInstrStatus=true");
  query(Channel(2));
  // Only the status query goes out; APPL? is still not sent.
  EXPECT_EQ(Commands(), Texts{"*ESR?"});
}

// One parsing case: the raw answer, the exception text expected, and the four outputs as the
// caller holds them after the call.
struct Parsing {
  const char* answer;
  const char* thrown;  // nullptr: no failure
  // Set as soon as the keyword converts, before any number is read, so it can change even when a
  // number later fails.
  FunctionShape function;
  double frequency, amplitude, offset;  // what the caller holds afterwards (it gave Pulse, -1, -1, -1)
};

// Each output is written as soon as its field converts, so a failure part way leaves the earlier
// outputs set and the later ones as the caller gave them. For example, "DC 1000" sets DC and 1000,
// then the missing amplitude makes stod throw, leaving amplitude and offset at -1. "SQU 1,2,1e999"
// sets three outputs before the offset overflows. The keyword match is case-sensitive, so "sin"
// fails before any output changes.
TEST_F(OutputChannelApplyTest, AnswerParsing) {
  const char* keywordError = "Invalid string value 'sin' for enumeration 'enum Morvane::Orvix::FunctionShape'";
  const Parsing cases[] = {
      {"\"DC 1000,0.1,2\"", nullptr, FunctionShape::DC, 1000, 0.1, 2},
      {"\"SIN 1,2,3,4\"", nullptr, FunctionShape::Sinusoid, 1, 2, 3},  // further fields ignored
      {"\"RAMP  5e2abc, 6 ,7V\"", nullptr, FunctionShape::Ramp, 500, 6, 7},  // blanks and tails as stod takes them
      {"\"sin 1,2,3\"", keywordError, FunctionShape::Pulse, -1, -1, -1},
      {"\"\"", "Invalid string value '' for enumeration 'enum Morvane::Orvix::FunctionShape'", FunctionShape::Pulse,
       -1, -1, -1},
      {"\"DC 1000\"", "invalid stod argument", FunctionShape::DC, 1000, -1, -1},
      {"\"SQU x,1,2\"", "invalid stod argument", FunctionShape::Square, -1, -1, -1},
      {"\"SQU 1,2,1e999\"", "stod argument out of range", FunctionShape::Square, 1, 2, -1},
      {"SIN 1,2,3", "invalid stod argument", FunctionShape::Sinusoid, -1, -1, -1},  // unquoted: cut at the blank
  };
  // Each case gets a fresh instrument and is torn down at the end, so no queued answer or state
  // carries over to the next case.
  for (const auto& c : cases) {
    // Instrument rather than simulation, so the query is sent and the queued answer is read.
    Instrument("71422B");
    Answer(c.answer);
    // Sentinels that no case produces by parsing, so an output left untouched is visible.
    FunctionShape function = FunctionShape::Pulse;
    double frequency = -1, amplitude = -1, offset = -1;
    std::string thrown = "no exception";
    // std::exception catches both the enumeration errors and the std::stod failures, and only the
    // message text is compared.
    try {
      Apply(Channel(1)).QueryOutputConfiguration(function, frequency, amplitude, offset);
    } catch (const std::exception& e) {
      thrown = e.what();
    }
    EXPECT_EQ(thrown, c.thrown ? c.thrown : "no exception") << c.answer;
    EXPECT_EQ(function, c.function) << c.answer;
    EXPECT_EQ(frequency, c.frequency) << c.answer;
    EXPECT_EQ(amplitude, c.amplitude) << c.answer;
    EXPECT_EQ(offset, c.offset) << c.answer;
    TearDown();
  }
}

// End to end through the public driver on the loopback instrument, which reports the applied
// configuration in its own number form.
TEST(OutputChannelApplyOnTheLoopbackInstrument, AppliedConfigurationReadsBack) {
  // The loopback emulator identifies itself as model 71422B, so the driver takes the SOUR-prefixed
  // channel form.
  Morvane::Test::ScpiEmulator emulator("Morvane Technologies,71422B,SN0001,1.0");
  Orvix driver(emulator.SocketResource(), true, false, "");
  // Index 0 is channel 1, as the SOUR1 entry read below shows.
  const auto& channel = (*driver.OutputChannels())[0];
  channel->Apply()->SetSinusoid(1000.0, 1.0, 0.0);
  channel->Output()->SetEnabled(true);
  FunctionShape function{};
  // Offset starts at -1, so the 0 expected below shows the query wrote it.
  double frequency = 0, amplitude = 0, offset = -1;
  channel->Apply()->QueryOutputConfiguration(function, frequency, amplitude, offset);
  EXPECT_EQ(function, FunctionShape::Sinusoid);
  EXPECT_EQ(frequency, 1000.0);
  EXPECT_EQ(amplitude, 1.0);
  EXPECT_EQ(offset, 0.0);
  // The emulator holds the applied configuration in full-precision exponent form, and the query
  // parsed it back to exactly the values set.
  EXPECT_EQ(emulator.Value("SOUR1:APPL"),
            "\"SIN +1.000000000000000E+03,+1.000000000000000E+00,+0.000000000000000E+00\"");
  (*driver.OutputChannels())[1]->Apply()->SetDC(2.5);
  driver.Utility()->ErrorQuery();  // answered after the set was taken
  // DC keeps its two DEF placeholders in the stored configuration; only the offset is formatted as
  // a number.
  EXPECT_EQ(emulator.Value("SOUR2:APPL"), "\"DC DEF,DEF,+2.500000000000000E+00\"");
  driver.Close();
}

}  // namespace
}  // namespace Morvane::Orvix
