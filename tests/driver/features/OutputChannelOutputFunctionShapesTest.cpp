// The ramp, square and noise nodes: bare and channel forms, the gate of the square period and
// the noise bandwidth, and the duty cycle's Default, which only the STU models take.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Seconds = std::chrono::duration<double>;

// Adds nothing to ChannelCaseTest. The rows below hand each action a Chan&, and Ramp, Square and
// Noise reach that channel's shape node from it.
class OutputChannelOutputFunctionShapesTest : public ChannelCaseTest {};

// Covers ramp symmetry, square duty cycle and period, and noise bandwidth. Some models send the
// bare form ("FUNC:...") and others the channel form ("SOUR<n>:FUNC:...").
TEST_F(OutputChannelOutputFunctionShapesTest, RampSquareNoise) {
  // Each row gives the model, the channel, the action, the commands sent, the trace lines, the
  // queued answers and, for a refusal, the exception. A Default duty cycle splits by model. On
  // 71422B it throws InvalidArgument, sends nothing and traces only the call. On STU71312A the
  // Default read traces a nested SetDutyCycle: with "+5.0E+01" queued it sends "DCYC DEF" then
  // "DCYC?" and returns 50, and with no answer it sends the query alone and returns 0. Model gates
  // (the 71120A period, the 71110A bandwidth) throw NotSupported and add an Error line with the
  // same text.
  Run({
      {"71110A", 1, [](Chan& c) { Ramp(c).SetSymmetry(MaxMinDef::Minimum); }, {"FUNC:RAMP:SYMM MIN"},
       {{Info, "OutputChannelOutputFunctionRamp.SetSymmetry(symmetry=Minimum)"}}},
      {"71422B", 1, [](Chan& c) { Ramp(c).SetSymmetry(MaxMinDef::Default); }, {"SOUR1:FUNC:RAMP:SYMM DEF"},
       {{Info, "OutputChannelOutputFunctionRamp.SetSymmetry(symmetry=Default)"}}},
      {"71422B", 2, [](Chan& c) { Ramp(c).SetSymmetry(25.0); }, {"SOUR2:FUNC:RAMP:SYMM 25"},
       {{Info, "OutputChannelOutputFunctionRamp.SetSymmetry(value=25)"}}},
      {"71120A", 1, [](Chan& c) { Ramp(c).GetSymmetry(); }, {"FUNC:RAMP:SYMM?"},
       {{Info, "OutputChannelOutputFunctionRamp.GetSymmetry()"}, {Info, "  Returned: value=0e+00"}}},
      {"71120A", 1, [](Chan& c) { EXPECT_EQ(Square(c).GetDutyCycle(MaxMinDef::Maximum), 80.0); },
       {"FUNC:SQU:DCYC? MAX"},
       {{Info, "OutputChannelOutputFunctionSquare.GetDutyCycle(dCycle=Maximum)"}, {Info, "  Returned: ret=80"}},
       {"+8.0E+01"}},
      {"STU71311A", 1, [](Chan& c) { Square(c).GetDutyCycle(); }, {"SOUR1:FUNC:SQU:DCYC?"},
       {{Info, "OutputChannelOutputFunctionSquare.GetDutyCycle()"}, {Info, "  Returned: value=0e+00"}}},
      {"71422B", 1, [](Chan& c) { Square(c).SetDutyCycle(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelOutputFunctionSquare.SetDutyCycle(dCycle=Default)"}}, {},
       Refused<InvalidArgument>(kInvalidArgument)},
      {"STU71312A", 1, [](Chan& c) { EXPECT_EQ(Square(c).GetDutyCycle(MaxMinDef::Default), 50.0); },
       {"SOUR1:FUNC:SQU:DCYC DEF", "SOUR1:FUNC:SQU:DCYC?"},
       {{Info, "OutputChannelOutputFunctionSquare.GetDutyCycle(dCycle=Default)"},
        {Info, "OutputChannelOutputFunctionSquare.SetDutyCycle(dCycle=Default)"},
        {Info, "  Returned: ret=50"}},
       {"+5.0E+01"}},
      {"STU71312A", 1, [](Chan& c) { Square(c).GetDutyCycle(MaxMinDef::Default); }, {"SOUR1:FUNC:SQU:DCYC?"},
       {{Info, "OutputChannelOutputFunctionSquare.GetDutyCycle(dCycle=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 1, [](Chan& c) { Square(c).GetPeriod(); }, {},
       {{Info, "OutputChannelOutputFunctionSquare.GetPeriod()"},
        {Error, "  Operation is not supported for model 71120A in GetPeriod"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71120A in GetPeriod")},
      {"71422B", 2, [](Chan& c) { Square(c).SetPeriod(MaxMinDef::Maximum); }, {"SOUR2:FUNC:SQU:PER MAX"},
       {{Info, "OutputChannelOutputFunctionSquare.SetPeriod(period=Maximum)"}}},
      {"71822A", 1, [](Chan& c) { Square(c).SetPeriod(Seconds(0.001)); }, {"SOUR1:FUNC:SQU:PER 0.001"},
       {{Info, "OutputChannelOutputFunctionSquare.SetPeriod(value=0.001s)"}}},
      {"71422B", 1, [](Chan& c) { EXPECT_EQ(Square(c).GetPeriod(MaxMinDef::Minimum).count(), 2e-8); },
       {"SOUR1:FUNC:SQU:PER? MIN"},
       {{Info, "OutputChannelOutputFunctionSquare.GetPeriod(period=Minimum)"}, {Info, "  Returned: ret=2e-08s"}},
       {"+2.0E-08"}},
      {"71110A", 1, [](Chan& c) { Noise(c).SetBandwidth(MaxMinDef::Maximum); }, {},
       {{Info, "OutputChannelOutputFunctionNoise.SetBandwidth(bWidth=Maximum)"},
        {Error, "  Operation is not supported for model 71110A in SetBandwidth"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SetBandwidth")},
      {"71422B", 2, [](Chan& c) { Noise(c).GetBandwidth(MaxMinDef::Minimum); }, {"SOUR2:FUNC:NOIS:BAND? MIN"},
       {{Info, "OutputChannelOutputFunctionNoise.GetBandwidth(bWidth=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71809A", 1, [](Chan& c) { Noise(c).SetBandwidth(MaxMinDef::Default); }, {"SOUR1:FUNC:NOIS:BAND DEF"},
       {{Info, "OutputChannelOutputFunctionNoise.SetBandwidth(bWidth=Default)"}}},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
