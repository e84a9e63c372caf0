// The amplitude modulation node: bare and channel forms, the DSSC gate, the Default rules and
// the value rules of the internal function and the source.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using AM = OrvixOutputChannelAMImplSuper;

class OutputChannelAMTest : public NodeCaseTest<AM> {
 protected:
  AM& NodeOf(int n) override { return *Channel(n).GetAMNode(); }
};

// The single-channel models 71110A and 71120A take the bare AM form with no SOUR prefix, even when
// the row names channel 2. Every other model listed prefixes SOUR with the channel number.
// SetDepth sends Default as DEF. The Default getters here query with no argument, while Minimum
// and Maximum are appended as MIN and MAX. In simulation the numeric getters report zero. The
// MaxMinDef overloads trace their argument under the parameter name and their result as ret; the
// plain overloads use value for both.
TEST_F(OutputChannelAMTest, CommandsAndTraces) {
  // Waveform and source keywords go out in short form (NOIS, EXT, CH2), while the trace keeps the
  // enumeration name. The same kinds of call are refused on other models in the Refusals rows
  // below, so each model and channel pairing here is part of what is tested.
  Run({
      {"71422B", 1, [](AM& n) { n.SetEnabled(true); }, {"SOUR1:AM:STAT 1"},
       {{Info, "OutputChannelAM.SetEnabled(value=True)"}}},
      {"71110A", 1, [](AM& n) { n.SetEnabled(true); }, {"AM:STAT 1"}, {{Info, "OutputChannelAM.SetEnabled(value=True)"}}},
      {"71422B", 2, [](AM& n) { n.SetEnabled(false); }, {"SOUR2:AM:STAT 0"},
       {{Info, "OutputChannelAM.SetEnabled(value=False)"}}},
      {"71422B", 1, [](AM& n) { n.SetDepth(80.0); }, {"SOUR1:AM:DEPT 80"}, {{Info, "OutputChannelAM.SetDepth(value=80)"}}},
      {"71120A", 2, [](AM& n) { n.SetDepth(80.0); }, {"AM:DEPT 80"}, {{Info, "OutputChannelAM.SetDepth(value=80)"}}},
      {"STU71312A", 1, [](AM& n) { n.SetDepth(MaxMinDef::Default); }, {"SOUR1:AM:DEPT DEF"},
       {{Info, "OutputChannelAM.SetDepth(depth=Default)"}}},
      {"STU71311A", 1, [](AM& n) { n.GetDepth(MaxMinDef::Default); }, {"SOUR1:AM:DEPT?"},
       {{Info, "OutputChannelAM.GetDepth(depth=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 2, [](AM& n) { n.GetDepth(MaxMinDef::Minimum); }, {"SOUR2:AM:DEPT? MIN"},
       {{Info, "OutputChannelAM.GetDepth(depth=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71110A", 1, [](AM& n) { n.GetInternalFrequency(MaxMinDef::Maximum); }, {"AM:INT:FREQ? MAX"},
       {{Info, "OutputChannelAM.GetInternalFrequency(intFrequency=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 2, [](AM& n) { n.GetInternalFrequency(MaxMinDef::Default); }, {"SOUR2:AM:INT:FREQ?"},
       {{Info, "OutputChannelAM.GetInternalFrequency(intFrequency=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"STU71312A", 2, [](AM& n) { n.SetInternalFrequency(1000.0); }, {"SOUR2:AM:INT:FREQ 1000"},
       {{Info, "OutputChannelAM.SetInternalFrequency(value=1000)"}}},
      {"71120A", 1, [](AM& n) { n.GetInternalFrequency(); }, {"AM:INT:FREQ?"},
       {{Info, "OutputChannelAM.GetInternalFrequency()"}, {Info, "  Returned: value=0e+00"}}},
      {"71120A", 1, [](AM& n) { n.SetInternalFunction(Waveform::User); }, {"AM:INT:FUNC USER"},
       {{Info, "OutputChannelAM.SetInternalFunction(value=User)"}}},
      {"71110A", 1, [](AM& n) { n.SetInternalFunction(Waveform::Noise); }, {"AM:INT:FUNC NOIS"},
       {{Info, "OutputChannelAM.SetInternalFunction(value=Noise)"}}},
      {"71422B", 1, [](AM& n) { n.SetInternalFunction(Waveform::PRBS); }, {"SOUR1:AM:INT:FUNC PRBS"},
       {{Info, "OutputChannelAM.SetInternalFunction(value=PRBS)"}}},
      {"71110A", 1, [](AM& n) { n.SetSource(ModulationSource::External); }, {"AM:SOUR EXT"},
       {{Info, "OutputChannelAM.SetSource(value=External)"}}},
      {"71809A", 1, [](AM& n) { n.SetSource(ModulationSource::Channel2); }, {"SOUR1:AM:SOUR CH2"},
       {{Info, "OutputChannelAM.SetSource(value=Channel2)"}}},
      {"71422B", 1, [](AM& n) { n.GetDSSCEnabled(); }, {"SOUR1:AM:DSSC?"},
       {{Info, "OutputChannelAM.GetDSSCEnabled()"}, {Info, "  Returned: value=False"}}},
      {"STU71311A", 2, [](AM& n) { n.SetDSSCEnabled(true); }, {"SOUR2:AM:DSSC 1"},
       {{Info, "OutputChannelAM.SetDSSCEnabled(value=True)"}}},
      // Never set: the simulated "0" reads as the keyword first in byte order.
      {"71110A", 1, [](AM& n) { n.GetSource(); }, {"AM:SOUR?"},
       {{Info, "OutputChannelAM.GetSource()"}, {Info, "  Returned: value=Channel1"}}},
      {"71422B", 2, [](AM& n) { n.GetInternalFunction(); }, {"SOUR2:AM:INT:FUNC?"},
       {{Info, "OutputChannelAM.GetInternalFunction()"}, {Info, "  Returned: value=ARB"}}},
  });
}

// Refusals come in two kinds. DSSC is gated off on 71110A and 71120A, which logs an Error line and
// raises NotSupported. A value a model does not take raises InvalidArgument, with only the call
// line traced. None of these rows writes a command. The value rules differ by model: Default depth
// passes on the STU models but not on 71422B or 71110A, and Default internal frequency passes on
// 71422B but not on 71110A. User passes on 71120A but not on 71422B, PRBS on 71422B but not on
// 71110A, External on 71110A but not on STU71312A, and Channel2 on 71809A but not on 71110A.
TEST_F(OutputChannelAMTest, Refusals) {
  // The empty list after the trace lines gives the instrument no answers. The last field names the
  // exception type expected and its message.
  Run({
      {"71110A", 1, [](AM& n) { n.GetDSSCEnabled(); }, {},
       {{Info, "OutputChannelAM.GetDSSCEnabled()"},
        {Error, "  Operation is not supported for model 71110A in GetDSSCEnabled"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetDSSCEnabled")},
      {"71120A", 1, [](AM& n) { n.SetDSSCEnabled(true); }, {},
       {{Info, "OutputChannelAM.SetDSSCEnabled(value=True)"},
        {Error, "  Operation is not supported for model 71120A in SetDSSCEnabled"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetDSSCEnabled")},
      {"71422B", 1, [](AM& n) { n.GetDepth(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelAM.GetDepth(depth=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](AM& n) { n.SetDepth(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelAM.SetDepth(depth=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](AM& n) { n.GetInternalFrequency(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelAM.GetInternalFrequency(intFrequency=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](AM& n) { n.SetInternalFrequency(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelAM.SetInternalFrequency(intFrequency=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 1, [](AM& n) { n.SetInternalFunction(Waveform::User); }, {},
       {{Info, "OutputChannelAM.SetInternalFunction(value=User)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](AM& n) { n.SetInternalFunction(Waveform::PRBS); }, {},
       {{Info, "OutputChannelAM.SetInternalFunction(value=PRBS)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](AM& n) { n.SetInternalFunction(Waveform::ARB); }, {},
       {{Info, "OutputChannelAM.SetInternalFunction(value=ARB)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      // Outside the enumeration: refused where only named values pass, else no keyword.
      {"71110A", 1, [](AM& n) { n.SetInternalFunction(static_cast<Waveform>(42)); }, {},
       {{Info, "OutputChannelAM.SetInternalFunction(value=42)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 1, [](AM& n) { n.SetInternalFunction(static_cast<Waveform>(42)); }, {},
       {{Info, "OutputChannelAM.SetInternalFunction(value=42)"}},
       {},
       Refused<NoKeyword>("Failed to get string value for enumeration 'enum Morvane::Orvix::Waveform', value = 42")},
      {"STU71312A", 1, [](AM& n) { n.SetSource(ModulationSource::External); }, {},
       {{Info, "OutputChannelAM.SetSource(value=External)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](AM& n) { n.SetSource(ModulationSource::Channel2); }, {},
       {{Info, "OutputChannelAM.SetSource(value=Channel2)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](AM& n) { n.SetSource(static_cast<ModulationSource>(9)); }, {},
       {{Info, "OutputChannelAM.SetSource(value=9)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 1, [](AM& n) { n.SetSource(static_cast<ModulationSource>(9)); }, {},
       {{Info, "OutputChannelAM.SetSource(value=9)"}},
       {},
       Refused<NoKeyword>("Failed to get string value for enumeration 'enum Morvane::Orvix::ModulationSource', value = 9")},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
