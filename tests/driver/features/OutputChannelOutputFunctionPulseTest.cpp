// The pulse node and its transitions: bare forms and Default refusals on the single-channel
// models, the period and the leading and trailing edge gates, the hold keyword, and the edge
// time's one command.

#include "driver/features/channel/ChannelNodes.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Seconds = std::chrono::duration<double>;

// Rows receive the channel, and Pulse(c) and PulseTransition(c) pick out the node each row calls.
class OutputChannelOutputFunctionPulseTest : public ChannelCaseTest {};

// 71110A and 71120A send bare FUNC:PULS commands and refuse Default on the duty cycle, and 71120A
// is gated for the period with NotSupported. The hold value DutyCycle is sent as DCYC, and a duty
// cycle with no reply reads 0e+00.
TEST_F(OutputChannelOutputFunctionPulseTest, Pulse) {
  // Seconds(2e-6) is written as 2e-06, and the period reply "+1.0E-07" gives a count() of 1e-7.
  // With a reply queued, width Default sends DEF and then the query, returning 1e-06s. Without
  // one, only the query goes out and 0s comes back.
  Run({
      {"71110A", 1, [](Chan& c) { Pulse(c).SetDutyCycle(MaxMinDef::Minimum); }, {"FUNC:PULS:DCYC MIN"},
       {{Info, "OutputChannelOutputFunctionPulse.SetDutyCycle(dutyCycle=Minimum)"}}},
      {"71110A", 1, [](Chan& c) { Pulse(c).SetDutyCycle(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelOutputFunctionPulse.SetDutyCycle(dutyCycle=Default)"}}, {},
       Refused<InvalidArgument>(kInvalidArgument)},
      {"71120A", 1, [](Chan& c) { Pulse(c).GetWidth(MaxMinDef::Maximum); }, {"FUNC:PULS:WIDT? MAX"},
       {{Info, "OutputChannelOutputFunctionPulse.GetWidth(width=Maximum)"}, {Info, "  Returned: ret=0s"}}},
      {"71120A", 1, [](Chan& c) { Pulse(c).GetPeriod(); }, {},
       {{Info, "OutputChannelOutputFunctionPulse.GetPeriod()"},
        {Error, "  Operation is not supported for model 71120A in GetPeriod"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in GetPeriod")},
      {"71422B", 2, [](Chan& c) { Pulse(c).SetHold(PulseHold::DutyCycle); }, {"SOUR2:FUNC:PULS:HOLD DCYC"},
       {{Info, "OutputChannelOutputFunctionPulse.SetHold(value=DutyCycle)"}}},
      {"71422B", 2, [](Chan& c) { EXPECT_EQ(Pulse(c).GetPeriod(MaxMinDef::Minimum).count(), 1e-7); },
       {"SOUR2:FUNC:PULS:PER? MIN"},
       {{Info, "OutputChannelOutputFunctionPulse.GetPeriod(period=Minimum)"}, {Info, "  Returned: ret=1e-07s"}},
       {"+1.0E-07"}},
      {"STU71311A", 1, [](Chan& c) { Pulse(c).SetWidth(Seconds(2e-6)); }, {"SOUR1:FUNC:PULS:WIDT 2e-06"},
       {{Info, "OutputChannelOutputFunctionPulse.SetWidth(value=2e-06s)"}}},
      {"71422B", 1, [](Chan& c) { Pulse(c).GetWidth(MaxMinDef::Default); },
       {"SOUR1:FUNC:PULS:WIDT DEF", "SOUR1:FUNC:PULS:WIDT?"},
       {{Info, "OutputChannelOutputFunctionPulse.GetWidth(width=Default)"},
        {Info, "OutputChannelOutputFunctionPulse.SetWidth(width=Default)"},
        {Info, "  Returned: ret=1e-06s"}},
       {"1E-06"}},
      {"71422B", 1, [](Chan& c) { Pulse(c).GetWidth(MaxMinDef::Default); }, {"SOUR1:FUNC:PULS:WIDT?"},
       {{Info, "OutputChannelOutputFunctionPulse.GetWidth(width=Default)"}, {Info, "  Returned: ret=0s"}}},
      {"71422B", 1, [](Chan& c) { Pulse(c).GetDutyCycle(); }, {"SOUR1:FUNC:PULS:DCYC?"},
       {{Info, "OutputChannelOutputFunctionPulse.GetDutyCycle()"}, {Info, "  Returned: value=0e+00"}}},
      // Never set in simulation: "DCYC" sorts before "WIDT".
      {"71110A", 2, [](Chan& c) { EXPECT_EQ(Pulse(c).GetHold(), PulseHold::DutyCycle); }, {"FUNC:PULS:HOLD?"},
       {{Info, "OutputChannelOutputFunctionPulse.GetHold()"}, {Info, "  Returned: value=DutyCycle"}}},
  });
}

// SetEdgeTime writes the single TRAN command covering both edges, while the leading and trailing
// edges have their own TRAN:LEAD and TRAN:TRA commands. On 71110A the edge time accepts Maximum
// and Minimum but refuses Default, and the trailing edge is gated on 71120A.
TEST_F(OutputChannelOutputFunctionPulseTest, Transition) {
  // std::chrono::nanoseconds(10) is converted to seconds and written as 1e-08, the same text as
  // Seconds(1e-8) gives. On 71822A, GetTrailingEdgeTime(Default) with the reply "5E-09" nests a
  // SetTrailingEdgeTime(Default) before the query and returns 5e-09s.
  Run({
      {"71110A", 1, [](Chan& c) { PulseTransition(c).SetEdgeTime(MaxMinDef::Maximum); }, {"FUNC:PULS:TRAN MAX"},
       {{Info, "OutputChannelOutputFunctionPulseTransition.SetEdgeTime(edgeTime=Maximum)"}}},
      {"71110A", 1, [](Chan& c) { PulseTransition(c).GetEdgeTime(MaxMinDef::Minimum); }, {"FUNC:PULS:TRAN? MIN"},
       {{Info, "OutputChannelOutputFunctionPulseTransition.GetEdgeTime(edgeTime=Minimum)"},
        {Info, "  Returned: ret=0s"}}},
      {"71110A", 1, [](Chan& c) { PulseTransition(c).GetEdgeTime(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelOutputFunctionPulseTransition.GetEdgeTime(edgeTime=Default)"}}, {},
       Refused<InvalidArgument>(kInvalidArgument)},
      {"71120A", 1, [](Chan& c) { PulseTransition(c).SetTrailingEdgeTime(Seconds(1e-8)); }, {},
       {{Info, "OutputChannelOutputFunctionPulseTransition.SetTrailingEdgeTime(value=1e-08s)"},
        {Error, "  Operation is not supported for model 71120A in SetTrailingEdgeTime"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in SetTrailingEdgeTime")},
      {"71422B", 2, [](Chan& c) { PulseTransition(c).SetLeadingEdgeTime(MaxMinDef::Minimum); },
       {"SOUR2:FUNC:PULS:TRAN:LEAD MIN"},
       {{Info, "OutputChannelOutputFunctionPulseTransition.SetLeadingEdgeTime(leadingEdgeTime=Minimum)"}}},
      // One command for both edges.
      {"71422B", 2, [](Chan& c) { PulseTransition(c).SetEdgeTime(std::chrono::nanoseconds(10)); },
       {"SOUR2:FUNC:PULS:TRAN 1e-08"},
       {{Info, "OutputChannelOutputFunctionPulseTransition.SetEdgeTime(value=1e-08s)"}}},
      {"71822A", 1, [](Chan& c) { PulseTransition(c).GetTrailingEdgeTime(MaxMinDef::Default); },
       {"SOUR1:FUNC:PULS:TRAN:TRA DEF", "SOUR1:FUNC:PULS:TRAN:TRA?"},
       {{Info, "OutputChannelOutputFunctionPulseTransition.GetTrailingEdgeTime(trailingEdgeTime=Default)"},
        {Info, "OutputChannelOutputFunctionPulseTransition.SetTrailingEdgeTime(trailingEdgeTime=Default)"},
        {Info, "  Returned: ret=5e-09s"}},
       {"5E-09"}},
      {"71422B", 1, [](Chan& c) { PulseTransition(c).GetLeadingEdgeTime(); }, {"SOUR1:FUNC:PULS:TRAN:LEAD?"},
       {{Info, "OutputChannelOutputFunctionPulseTransition.GetLeadingEdgeTime()"}, {Info, "  Returned: value=0s"}}},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
