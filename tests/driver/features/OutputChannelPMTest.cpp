// The phase modulation node: the gate of every operation, Default accepted everywhere past it,
// User refused and External refused on the STU models.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using PM = OrvixOutputChannelPMImplSuper;

// Run hands each case's action the PM node that NodeOf returns for that case's channel number.
class OutputChannelPMTest : public NodeCaseTest<PM> {
 protected:
  // Every model in the cases must build a PM child, even the 71110A. Its refusal comes from the
  // operation's gate, not from a missing node.
  PM& NodeOf(int n) override { return *Channel(n).GetPMNode(); }
};

// Default passes the gate on every model shown. GetDeviation(Default) sends the bare query
// "SOUR2:PM:DEV?" with no suffix, where Maximum adds " MAX". A Default write, as on the STU71311A,
// sends "DEF". With no reply given, GetSource returns Channel1, GetInternalFunction returns ARB,
// and GetEnabled returns False.
TEST_F(OutputChannelPMTest, CommandsAndTraces) {
  // The 71422A accepts External as the source, and the STU71311A accepts Channel2.
  Run({
      {"71422B", 2, [](PM& n) { n.GetDeviation(MaxMinDef::Default); }, {"SOUR2:PM:DEV?"},
       {{Info, "OutputChannelPM.GetDeviation(deviation=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 2, [](PM& n) { n.GetDeviation(MaxMinDef::Maximum); }, {"SOUR2:PM:DEV? MAX"},
       {{Info, "OutputChannelPM.GetDeviation(deviation=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71809A", 1, [](PM& n) { n.GetInternalFrequency(MaxMinDef::Minimum); }, {"SOUR1:PM:INT:FREQ? MIN"},
       {{Info, "OutputChannelPM.GetInternalFrequency(intFrequency=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"STU71311A", 1, [](PM& n) { n.SetInternalFrequency(MaxMinDef::Default); }, {"SOUR1:PM:INT:FREQ DEF"},
       {{Info, "OutputChannelPM.SetInternalFrequency(intFrequency=Default)"}}},
      {"71809A", 2, [](PM& n) { n.SetDeviation(180.0); }, {"SOUR2:PM:DEV 180"},
       {{Info, "OutputChannelPM.SetDeviation(value=180)"}}},
      {"71421A", 1, [](PM& n) { n.SetEnabled(true); }, {"SOUR1:PM:STAT 1"}, {{Info, "OutputChannelPM.SetEnabled(value=True)"}}},
      {"71409B", 1, [](PM& n) { n.SetInternalFunction(Waveform::PRBS); }, {"SOUR1:PM:INT:FUNC PRBS"},
       {{Info, "OutputChannelPM.SetInternalFunction(value=PRBS)"}}},
      {"71422A", 2, [](PM& n) { n.SetSource(ModulationSource::External); }, {"SOUR2:PM:SOUR EXT"},
       {{Info, "OutputChannelPM.SetSource(value=External)"}}},
      {"STU71311A", 1, [](PM& n) { n.SetSource(ModulationSource::Channel2); }, {"SOUR1:PM:SOUR CH2"},
       {{Info, "OutputChannelPM.SetSource(value=Channel2)"}}},
      {"71422B", 1, [](PM& n) { n.GetSource(); }, {"SOUR1:PM:SOUR?"},
       {{Info, "OutputChannelPM.GetSource()"}, {Info, "  Returned: value=Channel1"}}},
      {"71422B", 1, [](PM& n) { n.GetInternalFunction(); }, {"SOUR1:PM:INT:FUNC?"},
       {{Info, "OutputChannelPM.GetInternalFunction()"}, {Info, "  Returned: value=ARB"}}},
      {"71422B", 1, [](PM& n) { n.GetEnabled(); }, {"SOUR1:PM:STAT?"},
       {{Info, "OutputChannelPM.GetEnabled()"}, {Info, "  Returned: value=False"}}},
  });
}

// The model gate is checked before the argument. SetInternalFunction(User) on a 71120A fails as
// NotSupported with an Error trace line. On the 71422B and STU71311A, which pass the gate, the
// same call fails as InvalidArgument with only the call traced. On the STU71312A an External
// source is refused, although the 71422A accepts it.
TEST_F(OutputChannelPMTest, Refusals) {
  // None of these cases sends a command, so each refusal happens before anything is written.
  Run({
      {"71110A", 1, [](PM& n) { n.GetDeviation(); }, {},
       {{Info, "OutputChannelPM.GetDeviation()"},
        {Error, "  Operation is not supported for model 71110A in GetDeviation"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetDeviation")},
      {"71120A", 1, [](PM& n) { n.SetDeviation(MaxMinDef::Maximum); }, {},
       {{Info, "OutputChannelPM.SetDeviation(deviation=Maximum)"},
        {Error, "  Operation is not supported for model 71120A in SetDeviation"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetDeviation")},
      {"71120A", 1, [](PM& n) { n.SetInternalFunction(Waveform::User); }, {},
       {{Info, "OutputChannelPM.SetInternalFunction(value=User)"},
        {Error, "  Operation is not supported for model 71120A in SetInternalFunction"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetInternalFunction")},
      {"71422B", 1, [](PM& n) { n.SetInternalFunction(Waveform::User); }, {},
       {{Info, "OutputChannelPM.SetInternalFunction(value=User)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71311A", 1, [](PM& n) { n.SetInternalFunction(Waveform::User); }, {},
       {{Info, "OutputChannelPM.SetInternalFunction(value=User)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71312A", 1, [](PM& n) { n.SetSource(ModulationSource::External); }, {},
       {{Info, "OutputChannelPM.SetSource(value=External)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
