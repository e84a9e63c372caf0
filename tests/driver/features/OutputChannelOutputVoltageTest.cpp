// The voltage node with its limit and offset children: commands and traces on the channel and
// bare forms, model gates, Default refusals and the default query emulation.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
// Dereferences the pointer from GetLimitNode, so every model and channel used with Limit must
// build a limit child; ChildrenAndSimulatedUnit asserts that it exists on a 71422B.
OrvixOutputChannelOutputVoltageLimitImplSuper& Limit(Chan& c) { return *Voltage(c).GetLimitNode(); }
// Dereferences the pointer from GetOffsetNode, so the offset child must exist for every case that
// calls Offset, including the 71110A cases whose calls are refused.
OrvixOutputChannelOutputVoltageOffsetImplSuper& Offset(Chan& c) { return *Voltage(c).GetOffsetNode(); }

// Adds nothing of its own; Run, Simulate and Channel come from ChannelCaseTest.
class OutputChannelOutputVoltageTest : public ChannelCaseTest {};

// Shared by the Limit test's expected Error trace line, which adds a two-space indent, and its
// expected refusal. The text names GetHigh with no node prefix, so the gate message identifies the
// method but not the limit node it was called through.
constexpr const char* kGateHigh = "Operation is not supported for model 71120A in GetHigh";

// Each case gives a model, a channel number, the action, the exact command texts, and the expected
// trace. An optional list of instrument replies and an expected refusal may follow. Multi-channel
// models prefix "SOUR<n>:" (SetAmplitude(2.5) on channel 2 of a 71422B gives "SOUR2:VOLT 2.5");
// 71110A and 71120A send the bare form. The numeric overload traces "value=" and the MaxMinDef
// overload traces the parameter's own name, as in "amplitude=Maximum".
TEST_F(OutputChannelOutputVoltageTest, Voltage) {
  // Without a reply, queries return zero or False. The 71809A case that supplies "+1.5E+00" takes
  // the setter path: HIGH DEF, the SetHigh trace, then HIGH?, returning 1.5. The same call with no
  // reply sends only the query and returns 0. NotSupported refusals log an Error trace line, but
  // the InvalidArgument refusal on the 71120A logs only the call. Both send no command.
  Run({
      {"71422B", 2, [](Chan& c) { Voltage(c).SetAmplitude(2.5); }, {"SOUR2:VOLT 2.5"},
       {{Info, "OutputChannelOutputVoltage.SetAmplitude(value=2.5)"}}},
      {"71120A", 1, [](Chan& c) { Voltage(c).SetAmplitude(MaxMinDef::Maximum); }, {"VOLT MAX"},
       {{Info, "OutputChannelOutputVoltage.SetAmplitude(amplitude=Maximum)"}}},
      {"71422B", 1, [](Chan& c) { Voltage(c).GetAmplitude(MaxMinDef::Minimum); }, {"SOUR1:VOLT? MIN"},
       {{Info, "OutputChannelOutputVoltage.GetAmplitude(amplitude=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 1, [](Chan& c) { Voltage(c).AutoRangingOnce(); }, {"VOLT:RANG:AUTO ONCE"},
       {{Info, "OutputChannelOutputVoltage.AutoRangingOnce()"}}},
      {"71822A", 2, [](Chan& c) { Voltage(c).AutoRangingOnce(); }, {"SOUR2:VOLT:RANG:AUTO ONCE"},
       {{Info, "OutputChannelOutputVoltage.AutoRangingOnce()"}}},
      // The bare form carries no channel number: both channels of a 71110A send the same text.
      {"71110A", 2, [](Chan& c) { Voltage(c).GetHigh(); }, {"VOLT:HIGH?"},
       {{Info, "OutputChannelOutputVoltage.GetHigh()"}, {Info, "  Returned: value=0e+00"}}},
      {"71422B", 2, [](Chan& c) { Voltage(c).GetHigh(); }, {"SOUR2:VOLT:HIGH?"},
       {{Info, "OutputChannelOutputVoltage.GetHigh()"}, {Info, "  Returned: value=0e+00"}}},
      {"71110A", 1, [](Chan& c) { Voltage(c).SetLow(MaxMinDef::Minimum); }, {"VOLT:LOW MIN"},
       {{Info, "OutputChannelOutputVoltage.SetLow(voltageLevel=Minimum)"}}},
      {"71422B", 1, [](Chan& c) { Voltage(c).SetAutoRangingEnabled(false); }, {"SOUR1:VOLT:RANG:AUTO 0"},
       {{Info, "OutputChannelOutputVoltage.SetAutoRangingEnabled(value=False)"}}},
      {"71110A", 1, [](Chan& c) { Voltage(c).SetUnit(VoltageUnits::Vrms); }, {"VOLT:UNIT VRMS"},
       {{Info, "OutputChannelOutputVoltage.SetUnit(value=Vrms)"}}},
      {"71422B", 1, [](Chan& c) { Voltage(c).SetCouplingEnabled(true); }, {"SOUR1:VOLT:COUP 1"},
       {{Info, "OutputChannelOutputVoltage.SetCouplingEnabled(value=True)"}}},
      {"STU71312A", 1, [](Chan& c) { Voltage(c).GetCouplingEnabled(); }, {"SOUR1:VOLT:COUP?"},
       {{Info, "OutputChannelOutputVoltage.GetCouplingEnabled()"}, {Info, "  Returned: value=False"}}},
      // Default: outside simulation the node's own setter first, then the plain query.
      {"71809A", 1, [](Chan& c) { EXPECT_EQ(Voltage(c).GetHigh(MaxMinDef::Default), 1.5); },
       {"SOUR1:VOLT:HIGH DEF", "SOUR1:VOLT:HIGH?"},
       {{Info, "OutputChannelOutputVoltage.GetHigh(voltageLevel=Default)"},
        {Info, "OutputChannelOutputVoltage.SetHigh(voltageLevel=Default)"},
        {Info, "  Returned: ret=1.5"}},
       {"+1.5E+00"}},
      {"71809A", 1, [](Chan& c) { Voltage(c).GetHigh(MaxMinDef::Default); }, {"SOUR1:VOLT:HIGH?"},
       {{Info, "OutputChannelOutputVoltage.GetHigh(voltageLevel=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71110A", 1, [](Chan& c) { Voltage(c).GetCouplingEnabled(); }, {},
       {{Info, "OutputChannelOutputVoltage.GetCouplingEnabled()"},
        {Error, "  Operation is not supported for model 71110A in GetCouplingEnabled"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetCouplingEnabled")},
      {"71120A", 2, [](Chan& c) { Voltage(c).GetLow(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelOutputVoltage.GetLow(voltageLevel=Default)"}}, {},
       Refused<InvalidArgument>(kInvalidArgument)},
  });
}

// The 71110A lacks the limit state and the 71120A lacks the limit high, so both are refused at the
// gate before any command is sent. The 71422B accepts Default in both directions. SetHigh(4.0)
// writes "4" in both the command and the trace. The Default read of the low limit sends DEF, then
// the query, and parses the reply "-2.0" to -2.
TEST_F(OutputChannelOutputVoltageTest, Limit) {
  // Run checks commands and traces per case, so the order of entries within one case's lists
  // matters, not the order of the cases.
  Run({
      {"71110A", 1, [](Chan& c) { Limit(c).SetEnabled(false); }, {},
       {{Info, "OutputChannelOutputVoltageLimit.SetEnabled(value=False)"},
        {Error, "  Operation is not supported for model 71110A in SetEnabled"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SetEnabled")},
      {"71120A", 1, [](Chan& c) { Limit(c).GetHigh(MaxMinDef::Maximum); }, {},
       {{Info, "OutputChannelOutputVoltageLimit.GetHigh(voltageLimit=Maximum)"}, {Error, std::string("  ") + kGateHigh}},
       {}, Refused<NotSupported>(kGateHigh)},
      {"71422B", 2, [](Chan& c) { Limit(c).SetLow(MaxMinDef::Default); }, {"SOUR2:VOLT:LIM:LOW DEF"},
       {{Info, "OutputChannelOutputVoltageLimit.SetLow(voltageLimit=Default)"}}},
      {"71422B", 2, [](Chan& c) { Limit(c).SetEnabled(true); }, {"SOUR2:VOLT:LIM:STAT 1"},
       {{Info, "OutputChannelOutputVoltageLimit.SetEnabled(value=True)"}}},
      {"71422B", 1, [](Chan& c) { Limit(c).GetHigh(MaxMinDef::Minimum); }, {"SOUR1:VOLT:LIM:HIGH? MIN"},
       {{Info, "OutputChannelOutputVoltageLimit.GetHigh(voltageLimit=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"STU71311A", 1, [](Chan& c) { Limit(c).SetHigh(4.0); }, {"SOUR1:VOLT:LIM:HIGH 4"},
       {{Info, "OutputChannelOutputVoltageLimit.SetHigh(value=4)"}}},
      {"71422B", 1, [](Chan& c) { EXPECT_EQ(Limit(c).GetLow(MaxMinDef::Default), -2.0); },
       {"SOUR1:VOLT:LIM:LOW DEF", "SOUR1:VOLT:LIM:LOW?"},
       {{Info, "OutputChannelOutputVoltageLimit.GetLow(voltageLimit=Default)"},
        {Info, "OutputChannelOutputVoltageLimit.SetLow(voltageLimit=Default)"},
        {Info, "  Returned: ret=-2"}},
       {"-2.0"}},
  });
}

// On the 71120A the offset uses the bare "VOLT:OFFS". A Default write is refused on the 71110A
// (InvalidArgument, no command) but sent as "DEF" on the 71822A. Channel 2 of a 71110A still sends
// the bare "VOLT:OFFS? MAX".
TEST_F(OutputChannelOutputVoltageTest, Offset) {
  // Negative values keep their sign and full precision in the command text, as with -1.25 on
  // channel 2 of a 71422B.
  Run({
      {"71120A", 1, [](Chan& c) { Offset(c).SetDCOffset(0.5); }, {"VOLT:OFFS 0.5"},
       {{Info, "OutputChannelOutputVoltageOffset.SetDCOffset(value=0.5)"}}},
      {"71422B", 2, [](Chan& c) { Offset(c).SetDCOffset(-1.25); }, {"SOUR2:VOLT:OFFS -1.25"},
       {{Info, "OutputChannelOutputVoltageOffset.SetDCOffset(value=-1.25)"}}},
      {"71110A", 1, [](Chan& c) { Offset(c).SetDCOffset(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelOutputVoltageOffset.SetDCOffset(offset=Default)"}}, {},
       Refused<InvalidArgument>(kInvalidArgument)},
      {"71822A", 1, [](Chan& c) { Offset(c).SetDCOffset(MaxMinDef::Default); }, {"SOUR1:VOLT:OFFS DEF"},
       {{Info, "OutputChannelOutputVoltageOffset.SetDCOffset(offset=Default)"}}},
      {"71110A", 2, [](Chan& c) { Offset(c).GetDCOffset(MaxMinDef::Maximum); }, {"VOLT:OFFS? MAX"},
       {{Info, "OutputChannelOutputVoltageOffset.GetDCOffset(offset=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      // In simulation the Default read is only the query, and reads what was set.
      {"71422B", 1,
       [](Chan& c) {
         // Sets the stored simulated value that both reads below must return.
         Offset(c).SetDCOffset(0.25);
         // Unlike the Default reads that are given a reply, no "SOUR1:VOLT:OFFS DEF" is sent here
         // and no SetDCOffset trace appears, so the value set above survives and reads back as
         // 0.25.
         EXPECT_EQ(Offset(c).GetDCOffset(MaxMinDef::Default), 0.25);
         // The plain overload traces "value=" where the Default overload traced "ret=", although
         // both return the same 0.25.
         EXPECT_EQ(Offset(c).GetDCOffset(), 0.25);
       },
       {"SOUR1:VOLT:OFFS 0.25", "SOUR1:VOLT:OFFS?", "SOUR1:VOLT:OFFS?"},
       {{Info, "OutputChannelOutputVoltageOffset.SetDCOffset(value=0.25)"},
        {Info, "OutputChannelOutputVoltageOffset.GetDCOffset(offset=Default)"},
        {Info, "  Returned: ret=0.25"},
        {Info, "OutputChannelOutputVoltageOffset.GetDCOffset()"},
        {Info, "  Returned: value=0.25"}}},
  });
}

// Uses Simulate directly instead of Run, so the node tree can be inspected without checking any
// command list.
TEST_F(OutputChannelOutputVoltageTest, ChildrenAndSimulatedUnit) {
  Simulate("71422B");
  auto& voltage = Voltage(Channel(2));
  // Both child handles must be non-null before the dereferences below.
  ASSERT_TRUE(voltage.GetLimitHandle());
  ASSERT_TRUE(voltage.GetOffsetHandle());
  // The limit child's parent is the voltage node itself, compared by address.
  EXPECT_EQ(voltage.GetLimitNode()->GetParent().get(), &voltage);
  // On channel 2 the offset child's first RC index is 1, one less than the channel number; the
  // phase-lock test sees the same n - 1 pattern.
  EXPECT_EQ(voltage.GetOffsetNode()->GetRCIndex(0), 1);
  EXPECT_EQ(voltage.GetUnit(), VoltageUnits::Dbm);  // never set: the first keyword, "DBM"
  // The unit is stored per channel: setting it on channel 2 leaves channel 1 at its initial Dbm.
  voltage.SetUnit(VoltageUnits::Vrms);
  EXPECT_EQ(voltage.GetUnit(), VoltageUnits::Vrms);
  EXPECT_EQ(Voltage(Channel(1)).GetUnit(), VoltageUnits::Dbm);
}

}  // namespace
}  // namespace Morvane::Orvix
