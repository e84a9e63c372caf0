// The frequency-shift keying node: the gate of every operation, Default of the internal rate
// only on the STU models, and the source rule.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using FSK = OrvixOutputChannelFSKImplSuper;

// Rows run against the FSK node of the channel each row names. On the gated models the call never
// reaches the wire.
class OutputChannelFSKTest : public NodeCaseTest<FSK> {
 protected:
  // Channels 1 and 2 are both used, so the node must be reachable on either channel of the models
  // in the tables.
  FSK& NodeOf(int n) override { return *Channel(n).GetFSKNode(); }
};

// Only the prefixed models appear here, so every command carries SOUR and the channel number.
// Default on a set is sent as DEF, and on 71422B a Default read is the query with no argument. A
// large value is written in exponent form, so 1e6 becomes 1e+06, while 50.0 goes out as 50.
TEST_F(OutputChannelFSKTest, CommandsAndTraces) {
  // Default on the internal rate is accepted on STU71312A and STU71311A, the counterpart of the
  // refusals on 71422B and 71809A. External and Internal are the sources accepted here, and a
  // source that was never set reads back as Channel1.
  Run({
      {"71409B", 1, [](FSK& n) { n.SetFrequency(MaxMinDef::Default); }, {"SOUR1:FSK:FREQ DEF"},
       {{Info, "OutputChannelFSK.SetFrequency(frequency=Default)"}}},
      {"71422B", 2, [](FSK& n) { n.GetFrequency(MaxMinDef::Minimum); }, {"SOUR2:FSK:FREQ? MIN"},
       {{Info, "OutputChannelFSK.GetFrequency(frequency=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](FSK& n) { n.GetFrequency(MaxMinDef::Default); }, {"SOUR1:FSK:FREQ?"},
       {{Info, "OutputChannelFSK.GetFrequency(frequency=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](FSK& n) { n.SetFrequency(1e6); }, {"SOUR1:FSK:FREQ 1e+06"},
       {{Info, "OutputChannelFSK.SetFrequency(value=1e+06)"}}},
      {"STU71312A", 2, [](FSK& n) { n.GetInternalRate(MaxMinDef::Default); }, {"SOUR2:FSK:INT:RATE?"},
       {{Info, "OutputChannelFSK.GetInternalRate(intRate=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71809A", 1, [](FSK& n) { n.GetInternalRate(MaxMinDef::Maximum); }, {"SOUR1:FSK:INT:RATE? MAX"},
       {{Info, "OutputChannelFSK.GetInternalRate(intRate=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"STU71311A", 1, [](FSK& n) { n.SetInternalRate(MaxMinDef::Default); }, {"SOUR1:FSK:INT:RATE DEF"},
       {{Info, "OutputChannelFSK.SetInternalRate(intRate=Default)"}}},
      {"71422B", 2, [](FSK& n) { n.SetInternalRate(50.0); }, {"SOUR2:FSK:INT:RATE 50"},
       {{Info, "OutputChannelFSK.SetInternalRate(value=50)"}}},
      {"STU71311A", 1, [](FSK& n) { n.SetEnabled(true); }, {"SOUR1:FSK:STAT 1"},
       {{Info, "OutputChannelFSK.SetEnabled(value=True)"}}},
      {"71409B", 1, [](FSK& n) { n.SetSource(ModulationSource::External); }, {"SOUR1:FSK:SOUR EXT"},
       {{Info, "OutputChannelFSK.SetSource(value=External)"}}},
      {"STU71312A", 2, [](FSK& n) { n.SetSource(ModulationSource::Internal); }, {"SOUR2:FSK:SOUR INT"},
       {{Info, "OutputChannelFSK.SetSource(value=Internal)"}}},
      {"71422B", 1, [](FSK& n) { n.GetSource(); }, {"SOUR1:FSK:SOUR?"},
       {{Info, "OutputChannelFSK.GetSource()"}, {Info, "  Returned: value=Channel1"}}},
  });
}

// The gate covers FSK operations on 71120A (SetEnabled) and 71110A (GetFrequency). The refusal is
// NotSupported, traced as an Error line naming the model and the operation, and nothing is sent.
TEST_F(OutputChannelFSKTest, Refusals) {
  // The Default refusals for the internal rate and the source refusals are InvalidArgument, with
  // only the entry trace. External is refused on STU71311A though 71409B sends it, Channel1 is
  // refused on 71409B and Channel2 on STU71312A.
  Run({
      {"71120A", 1, [](FSK& n) { n.SetEnabled(true); }, {},
       {{Info, "OutputChannelFSK.SetEnabled(value=True)"},
        {Error, "  Operation is not supported for model 71120A in SetEnabled"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetEnabled")},
      {"71110A", 1, [](FSK& n) { n.GetFrequency(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelFSK.GetFrequency(frequency=Default)"},
        {Error, "  Operation is not supported for model 71110A in GetFrequency"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetFrequency")},
      {"71422B", 1, [](FSK& n) { n.GetInternalRate(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelFSK.GetInternalRate(intRate=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71809A", 1, [](FSK& n) { n.SetInternalRate(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelFSK.SetInternalRate(intRate=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71311A", 1, [](FSK& n) { n.SetSource(ModulationSource::External); }, {},
       {{Info, "OutputChannelFSK.SetSource(value=External)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71409B", 1, [](FSK& n) { n.SetSource(ModulationSource::Channel1); }, {},
       {{Info, "OutputChannelFSK.SetSource(value=Channel1)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71312A", 1, [](FSK& n) { n.SetSource(ModulationSource::Channel2); }, {},
       {{Info, "OutputChannelFSK.SetSource(value=Channel2)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
