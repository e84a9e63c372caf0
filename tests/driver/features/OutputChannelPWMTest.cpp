// The pulse-width modulation node: the width deviation in seconds, bare and channel forms,
// Default refused on the single-channel models, and the value rules.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using PWM = OrvixOutputChannelPWMImplSuper;
using Seconds = std::chrono::duration<double>;

// Run passes each case's action the PWM node that NodeOf returns for the case's channel.
class OutputChannelPWMTest : public NodeCaseTest<PWM> {
 protected:
  // Dereferences the PWM child, so it must exist on each model the cases name, including the
  // single-channel ones.
  PWM& NodeOf(int n) override { return *Channel(n).GetPWMNode(); }
};

// The deviation takes a std::chrono duration in seconds. 0.0001 s is written as "1e-04" in the
// command but traced as "0.0001s", and a zero reply traces "0s". The 71110A and 71120A use the
// bare "PWM:" form. Default passes on the multi-channel models: the 71809A sends a bare duty-cycle
// query, and the STU71311A sends "DEF". The 71120A accepts User and the 71110A accepts External;
// both are refused on some models in the Refusals test.
TEST_F(OutputChannelPWMTest, CommandsAndTraces) {
  // SetDeviationDutyCycle takes a plain double, so 12.5 is written unchanged, unlike the duration
  // overload of SetDeviation.
  Run({
      {"71422B", 2, [](PWM& n) { n.SetDeviation(Seconds(0.0001)); }, {"SOUR2:PWM:DEV 1e-04"},
       {{Info, "OutputChannelPWM.SetDeviation(value=0.0001s)"}}},
      {"71120A", 1, [](PWM& n) { n.SetDeviation(Seconds(0.0001)); }, {"PWM:DEV 1e-04"},
       {{Info, "OutputChannelPWM.SetDeviation(value=0.0001s)"}}},
      {"71110A", 1, [](PWM& n) { n.GetDeviation(MaxMinDef::Maximum); }, {"PWM:DEV? MAX"},
       {{Info, "OutputChannelPWM.GetDeviation(deviation=Maximum)"}, {Info, "  Returned: ret=0s"}}},
      {"71809A", 1, [](PWM& n) { n.GetDeviationDutyCycle(MaxMinDef::Default); }, {"SOUR1:PWM:DEV:DCYC?"},
       {{Info, "OutputChannelPWM.GetDeviationDutyCycle(deviationDCycle=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71422B", 1, [](PWM& n) { n.SetDeviationDutyCycle(12.5); }, {"SOUR1:PWM:DEV:DCYC 12.5"},
       {{Info, "OutputChannelPWM.SetDeviationDutyCycle(value=12.5)"}}},
      {"STU71311A", 2, [](PWM& n) { n.SetDeviationDutyCycle(MaxMinDef::Default); }, {"SOUR2:PWM:DEV:DCYC DEF"},
       {{Info, "OutputChannelPWM.SetDeviationDutyCycle(deviationDCycle=Default)"}}},
      {"71120A", 1, [](PWM& n) { n.GetInternalFrequency(MaxMinDef::Maximum); }, {"PWM:INT:FREQ? MAX"},
       {{Info, "OutputChannelPWM.GetInternalFrequency(intFrequency=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71110A", 1, [](PWM& n) { n.SetEnabled(true); }, {"PWM:STAT 1"}, {{Info, "OutputChannelPWM.SetEnabled(value=True)"}}},
      {"71422B", 1, [](PWM& n) { n.SetEnabled(false); }, {"SOUR1:PWM:STAT 0"},
       {{Info, "OutputChannelPWM.SetEnabled(value=False)"}}},
      {"71110A", 1, [](PWM& n) { n.SetInternalFunction(Waveform::Triangle); }, {"PWM:INT:FUNC TRI"},
       {{Info, "OutputChannelPWM.SetInternalFunction(value=Triangle)"}}},
      {"71120A", 1, [](PWM& n) { n.SetInternalFunction(Waveform::User); }, {"PWM:INT:FUNC USER"},
       {{Info, "OutputChannelPWM.SetInternalFunction(value=User)"}}},
      {"71409B", 1, [](PWM& n) { n.SetInternalFunction(Waveform::Ramp); }, {"SOUR1:PWM:INT:FUNC RAMP"},
       {{Info, "OutputChannelPWM.SetInternalFunction(value=Ramp)"}}},
      {"STU71312A", 1, [](PWM& n) { n.SetSource(ModulationSource::Channel2); }, {"SOUR1:PWM:SOUR CH2"},
       {{Info, "OutputChannelPWM.SetSource(value=Channel2)"}}},
      {"71110A", 1, [](PWM& n) { n.SetSource(ModulationSource::External); }, {"PWM:SOUR EXT"},
       {{Info, "OutputChannelPWM.SetSource(value=External)"}}},
      {"71110A", 1, [](PWM& n) { n.GetSource(); }, {"PWM:SOUR?"},
       {{Info, "OutputChannelPWM.GetSource()"}, {Info, "  Returned: value=Channel1"}}},
      {"71422B", 2, [](PWM& n) { n.GetInternalFunction(); }, {"SOUR2:PWM:INT:FUNC?"},
       {{Info, "OutputChannelPWM.GetInternalFunction()"}, {Info, "  Returned: value=ARB"}}},
  });
}

// Every refusal here is InvalidArgument with no command and no Error trace line. Default is
// refused on the 71110A and 71120A for the deviation, the duty-cycle read and the
// internal-frequency write. The 71110A refuses Ramp and NRamp (it accepts Triangle, and the 71409B
// accepts Ramp). The 71120A refuses PRBS and a Channel1 source, the STU71312A refuses User, and
// the STU71311A refuses External.
TEST_F(OutputChannelPWMTest, Refusals) {
  // The refusal text is the fixed "Invalid Argument", so the cases cannot be told apart by
  // message, only by their call traces.
  Run({
      {"71110A", 1, [](PWM& n) { n.SetDeviation(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPWM.SetDeviation(deviation=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](PWM& n) { n.GetDeviation(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPWM.GetDeviation(deviation=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](PWM& n) { n.GetDeviationDutyCycle(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPWM.GetDeviationDutyCycle(deviationDCycle=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](PWM& n) { n.SetInternalFrequency(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPWM.SetInternalFrequency(intFrequency=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](PWM& n) { n.SetInternalFunction(Waveform::Ramp); }, {},
       {{Info, "OutputChannelPWM.SetInternalFunction(value=Ramp)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](PWM& n) { n.SetInternalFunction(Waveform::NRamp); }, {},
       {{Info, "OutputChannelPWM.SetInternalFunction(value=NRamp)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](PWM& n) { n.SetInternalFunction(Waveform::PRBS); }, {},
       {{Info, "OutputChannelPWM.SetInternalFunction(value=PRBS)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71312A", 1, [](PWM& n) { n.SetInternalFunction(Waveform::User); }, {},
       {{Info, "OutputChannelPWM.SetInternalFunction(value=User)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"STU71311A", 1, [](PWM& n) { n.SetSource(ModulationSource::External); }, {},
       {{Info, "OutputChannelPWM.SetSource(value=External)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](PWM& n) { n.SetSource(ModulationSource::Channel1); }, {},
       {{Info, "OutputChannelPWM.SetSource(value=Channel1)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
