// The binary phase-shift keying node: the gate of every operation, the keyword form of Default
// in simulation and the source rule.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using BPSK = OrvixOutputChannelBPSKImplSuper;

// Fixture for the binary phase-shift keying node. It uses the same row layout as the other node
// tests: model, channel, action, commands, then trace lines.
class OutputChannelBPSKTest : public NodeCaseTest<BPSK> {
 protected:
  // GetBPSKNode is dereferenced without a check, so each row's model and channel must provide the
  // node.
  BPSK& NodeOf(int n) override { return *Channel(n).GetBPSKNode(); }
};

// Only models past the gate appear here, and each of them uses the SOUR-prefixed form. Unlike the
// amplitude modulation getters, Default is sent as DEF by both the setters and the getters. A
// Default get in simulation is therefore a query with the keyword appended. The simulated getters
// report zero, False, and Channel1 for the source.
TEST_F(OutputChannelBPSKTest, CommandsAndTraces) {
  Run({
      {"71422B", 2, [](BPSK& n) { n.SetPhase(90.0); }, {"SOUR2:BPSK:PHAS 90"},
       {{Info, "OutputChannelBPSK.SetPhase(value=90)"}}},
      {"71809A", 1, [](BPSK& n) { n.SetInternalRate(100.0); }, {"SOUR1:BPSK:INT:RATE 100"},
       {{Info, "OutputChannelBPSK.SetInternalRate(value=100)"}}},
      {"STU71311A", 1, [](BPSK& n) { n.SetInternalRate(MaxMinDef::Default); }, {"SOUR1:BPSK:INT:RATE DEF"},
       {{Info, "OutputChannelBPSK.SetInternalRate(intRate=Default)"}}},
      {"71422B", 2, [](BPSK& n) { n.SetPhase(MaxMinDef::Maximum); }, {"SOUR2:BPSK:PHAS MAX"},
       {{Info, "OutputChannelBPSK.SetPhase(phase=Maximum)"}}},
      // Keyword form: in simulation Default is queried with its keyword.
      {"71809A", 1, [](BPSK& n) { n.GetInternalRate(MaxMinDef::Default); }, {"SOUR1:BPSK:INT:RATE? DEF"},
       {{Info, "OutputChannelBPSK.GetInternalRate(intRate=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 2, [](BPSK& n) { n.GetPhase(MaxMinDef::Default); }, {"SOUR2:BPSK:PHAS? DEF"},
       {{Info, "OutputChannelBPSK.GetPhase(phase=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](BPSK& n) { n.GetPhase(MaxMinDef::Maximum); }, {"SOUR1:BPSK:PHAS? MAX"},
       {{Info, "OutputChannelBPSK.GetPhase(phase=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](BPSK& n) { n.GetPhase(); }, {"SOUR1:BPSK:PHAS?"},
       {{Info, "OutputChannelBPSK.GetPhase()"}, {Info, "  Returned: value=0e+00"}}},
      {"STU71312A", 1, [](BPSK& n) { n.SetEnabled(true); }, {"SOUR1:BPSK:STAT 1"},
       {{Info, "OutputChannelBPSK.SetEnabled(value=True)"}}},
      {"71422B", 2, [](BPSK& n) { n.GetEnabled(); }, {"SOUR2:BPSK:STAT?"},
       {{Info, "OutputChannelBPSK.GetEnabled()"}, {Info, "  Returned: value=False"}}},
      {"71422B", 1, [](BPSK& n) { n.SetSource(ModulationSource::External); }, {"SOUR1:BPSK:SOUR EXT"},
       {{Info, "OutputChannelBPSK.SetSource(value=External)"}}},
      {"STU71312A", 2, [](BPSK& n) { n.SetSource(ModulationSource::Internal); }, {"SOUR2:BPSK:SOUR INT"},
       {{Info, "OutputChannelBPSK.SetSource(value=Internal)"}}},
      {"71809A", 1, [](BPSK& n) { n.GetSource(); }, {"SOUR1:BPSK:SOUR?"},
       {{Info, "OutputChannelBPSK.GetSource()"}, {Info, "  Returned: value=Channel1"}}},
  });
}

// Every operation shown is gated off on 71110A and 71120A, which raises NotSupported with an Error
// trace line. Past the gate the source rules differ by model: External is refused on STU71311A but
// taken on 71422B, and Channel1 is refused on 71422B. Channel2 is refused on 71809A, and a value
// outside the enumeration is refused as an argument. A MaxMinDef value outside the enumeration
// gets past the argument rule and fails at keyword lookup with NoKeyword. The trace and the
// message both render that value as Minimum|4.
TEST_F(OutputChannelBPSKTest, Refusals) {
  // No refusal writes a command; only the gated ones add an Error trace line.
  Run({
      {"71120A", 1, [](BPSK& n) { n.GetInternalRate(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelBPSK.GetInternalRate(intRate=Default)"},
        {Error, "  Operation is not supported for model 71120A in GetInternalRate"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in GetInternalRate")},
      {"71110A", 1, [](BPSK& n) { n.SetPhase(90.0); }, {},
       {{Info, "OutputChannelBPSK.SetPhase(value=90)"},
        {Error, "  Operation is not supported for model 71110A in SetPhase"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SetPhase")},
      {"71110A", 1, [](BPSK& n) { n.GetEnabled(); }, {},
       {{Info, "OutputChannelBPSK.GetEnabled()"},
        {Error, "  Operation is not supported for model 71110A in GetEnabled"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetEnabled")},
      // The gate comes before the value rule.
      {"71120A", 1, [](BPSK& n) { n.SetSource(ModulationSource::Channel1); }, {},
       {{Info, "OutputChannelBPSK.SetSource(value=Channel1)"},
        {Error, "  Operation is not supported for model 71120A in SetSource"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetSource")},
      {"STU71311A", 1, [](BPSK& n) { n.SetSource(ModulationSource::External); }, {},
       {{Info, "OutputChannelBPSK.SetSource(value=External)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 1, [](BPSK& n) { n.SetSource(ModulationSource::Channel1); }, {},
       {{Info, "OutputChannelBPSK.SetSource(value=Channel1)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71809A", 1, [](BPSK& n) { n.SetSource(ModulationSource::Channel2); }, {},
       {{Info, "OutputChannelBPSK.SetSource(value=Channel2)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71809A", 1, [](BPSK& n) { n.SetSource(static_cast<ModulationSource>(9)); }, {},
       {{Info, "OutputChannelBPSK.SetSource(value=9)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71809A", 1, [](BPSK& n) { n.SetPhase(static_cast<MaxMinDef>(5)); }, {},
       {{Info, "OutputChannelBPSK.SetPhase(phase=Minimum|4)"}},
       {},
       Refused<NoKeyword>("Failed to get string value for enumeration 'enum Morvane::Orvix::MaxMinDef', value = Minimum|4")},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
