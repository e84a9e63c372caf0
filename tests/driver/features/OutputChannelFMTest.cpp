// The frequency modulation node: bare and channel forms, Default refused on the single-channel
// models, and the value rules of the internal function and the source.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using FM = OrvixOutputChannelFMImplSuper;

// Each row handed to Run gives a model, a channel number, the call made on that channel's FM node,
// the commands expected on the wire and the trace lines expected. A refused row adds an empty
// answer list and the expected refusal.
class OutputChannelFMTest : public NodeCaseTest<FM> {
 protected:
  // Channel 2 is used even on 71110A and 71120A, and their commands still come out bare, without
  // the SOUR prefix, as FM:INT:FREQ MIN and FM:SOUR EXT show.
  FM& NodeOf(int n) override { return *Channel(n).GetFMNode(); }
};

TEST_F(OutputChannelFMTest, CommandsAndTraces) {
  // Each trace starts with the call and its argument name, and queries add a Returned line. Reads
  // that were never set give 0e+00 for numbers, Channel1 for the source and ARB for the internal
  // function. Waveforms map to short keywords, so NRamp becomes NRAM and User becomes USER.
  Run({
      {"71422B", 2, [](FM& n) { n.GetDeviation(MaxMinDef::Default); }, {"SOUR2:FM:DEV?"},
       {{Info, "OutputChannelFM.GetDeviation(deviation=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 1, [](FM& n) { n.GetDeviation(MaxMinDef::Maximum); }, {"FM:DEV? MAX"},
       {{Info, "OutputChannelFM.GetDeviation(deviation=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71809A", 1, [](FM& n) { n.GetInternalFrequency(MaxMinDef::Minimum); }, {"SOUR1:FM:INT:FREQ? MIN"},
       {{Info, "OutputChannelFM.GetInternalFrequency(intFrequency=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](FM& n) { n.SetDeviation(MaxMinDef::Default); }, {"SOUR1:FM:DEV DEF"},
       {{Info, "OutputChannelFM.SetDeviation(deviation=Default)"}}},
      {"71110A", 1, [](FM& n) { n.SetDeviation(2500.5); }, {"FM:DEV 2500.5"},
       {{Info, "OutputChannelFM.SetDeviation(value=2500.5)"}}},
      {"71110A", 2, [](FM& n) { n.SetInternalFrequency(MaxMinDef::Minimum); }, {"FM:INT:FREQ MIN"},
       {{Info, "OutputChannelFM.SetInternalFrequency(intFrequency=Minimum)"}}},
      {"71110A", 1, [](FM& n) { n.SetEnabled(true); }, {"FM:STAT 1"}, {{Info, "OutputChannelFM.SetEnabled(value=True)"}}},
      {"71422B", 1, [](FM& n) { n.SetEnabled(false); }, {"SOUR1:FM:STAT 0"},
       {{Info, "OutputChannelFM.SetEnabled(value=False)"}}},
      {"71110A", 1, [](FM& n) { n.SetInternalFunction(Waveform::User); }, {"FM:INT:FUNC USER"},
       {{Info, "OutputChannelFM.SetInternalFunction(value=User)"}}},
      {"71409B", 1, [](FM& n) { n.SetInternalFunction(Waveform::PRBS); }, {"SOUR1:FM:INT:FUNC PRBS"},
       {{Info, "OutputChannelFM.SetInternalFunction(value=PRBS)"}}},
      {"71120A", 1, [](FM& n) { n.SetInternalFunction(Waveform::NRamp); }, {"FM:INT:FUNC NRAM"},
       {{Info, "OutputChannelFM.SetInternalFunction(value=NRamp)"}}},
      {"STU71311A", 1, [](FM& n) { n.SetSource(ModulationSource::Channel2); }, {"SOUR1:FM:SOUR CH2"},
       {{Info, "OutputChannelFM.SetSource(value=Channel2)"}}},
      {"71120A", 2, [](FM& n) { n.SetSource(ModulationSource::External); }, {"FM:SOUR EXT"},
       {{Info, "OutputChannelFM.SetSource(value=External)"}}},
      {"71422B", 2, [](FM& n) { n.GetSource(); }, {"SOUR2:FM:SOUR?"},
       {{Info, "OutputChannelFM.GetSource()"}, {Info, "  Returned: value=Channel1"}}},
      {"71110A", 1, [](FM& n) { n.GetInternalFunction(); }, {"FM:INT:FUNC?"},
       {{Info, "OutputChannelFM.GetInternalFunction()"}, {Info, "  Returned: value=ARB"}}},
  });
}

// The same value can pass on one model and be refused on another. User is refused on STU71312A but
// sent by 71110A, and PRBS is refused on 71120A but sent by 71409B. External is refused on
// STU71311A but sent by 71120A, and Channel1 is refused on 71110A.
TEST_F(OutputChannelFMTest, Refusals) {
  // An InvalidArgument refusal sends no command and adds no Error trace line, so only the entry
  // trace remains. Default on 71110A and 71120A is refused for both deviation and internal
  // frequency, on get and set alike. The cast values are traced as raw numbers, value=9 and
  // value=42, and fail with NoKeyword naming the enumeration and the number.
  Run({
      {"71110A", 1, [](FM& n) { n.GetDeviation(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelFM.GetDeviation(deviation=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](FM& n) { n.SetDeviation(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelFM.SetDeviation(deviation=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](FM& n) { n.GetInternalFrequency(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelFM.GetInternalFrequency(intFrequency=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](FM& n) { n.SetInternalFrequency(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelFM.SetInternalFrequency(intFrequency=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71312A", 1, [](FM& n) { n.SetInternalFunction(Waveform::User); }, {},
       {{Info, "OutputChannelFM.SetInternalFunction(value=User)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](FM& n) { n.SetInternalFunction(Waveform::PRBS); }, {},
       {{Info, "OutputChannelFM.SetInternalFunction(value=PRBS)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](FM& n) { n.SetInternalFunction(Waveform::ARB); }, {},
       {{Info, "OutputChannelFM.SetInternalFunction(value=ARB)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71311A", 1, [](FM& n) { n.SetSource(ModulationSource::External); }, {},
       {{Info, "OutputChannelFM.SetSource(value=External)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](FM& n) { n.SetSource(ModulationSource::Channel1); }, {},
       {{Info, "OutputChannelFM.SetSource(value=Channel1)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      // Only named values are refused here: a value without keyword fails in its conversion.
      {"71110A", 1, [](FM& n) { n.SetSource(static_cast<ModulationSource>(9)); }, {},
       {{Info, "OutputChannelFM.SetSource(value=9)"}},
       {},
       Refused<NoKeyword>("Failed to get string value for enumeration 'enum Morvane::Orvix::ModulationSource', value = 9")},
      {"71110A", 1, [](FM& n) { n.SetInternalFunction(static_cast<Waveform>(42)); }, {},
       {{Info, "OutputChannelFM.SetInternalFunction(value=42)"}},
       {},
       Refused<NoKeyword>("Failed to get string value for enumeration 'enum Morvane::Orvix::Waveform', value = 42")},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
