#pragma once

// The rows of the apply node: one setter per shape, each one command with exactly three
// arguments, and the query of the whole configuration.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelApplyRows {

inline constexpr const char* kNode = "OutputChannelApply";

// An apply setter: its operation (whole method name, headers, gate), how many of its three
// places "DEF" fills from the front, and the trace name of its first number.
struct ApplyRow {
  OperationRow operation;
  int leadingDefaults;
  const char* rateName;
};

// User is the single-channel models' own shape: every other model is refused, so the header
// never carries a channel number.
inline constexpr ApplyRow kArbWaveform{
    {.node = kNode, .name = "SetArbWaveform", .command = "SOUR{0}:APPL:ARB", .refused = kSingleChannelModels},
    0, "sampleRate"};
inline constexpr ApplyRow kDC{{.node = kNode, .name = "SetDC", .command = "SOUR{0}:APPL:DC", .bare = "APPL:DC"}, 2,
                              nullptr};
inline constexpr ApplyRow kNoise{
    {.node = kNode, .name = "SetNoise", .command = "SOUR{0}:APPL:NOIS", .bare = "APPL:NOIS"}, 1, nullptr};
inline constexpr ApplyRow kPRBS{
    {.node = kNode, .name = "SetPRBS", .command = "SOUR{0}:APPL:PRBS", .refused = kSingleChannelModels}, 0, "bitRate"};
inline constexpr ApplyRow kPulse{
    {.node = kNode, .name = "SetPulse", .command = "SOUR{0}:APPL:PULS", .bare = "APPL:PULS"}, 0, "frequency"};
inline constexpr ApplyRow kRamp{
    {.node = kNode, .name = "SetRamp", .command = "SOUR{0}:APPL:RAMP", .bare = "APPL:RAMP"}, 0, "frequency"};
inline constexpr ApplyRow kTriangle{
    {.node = kNode, .name = "SetTriangle", .command = "SOUR{0}:APPL:TRI", .refused = kSingleChannelModels}, 0,
    "frequency"};
inline constexpr ApplyRow kSinusoid{
    {.node = kNode, .name = "SetSinusoid", .command = "SOUR{0}:APPL:SIN", .bare = "APPL:SIN"}, 0, "frequency"};
inline constexpr ApplyRow kSquare{
    {.node = kNode, .name = "SetSquare", .command = "SOUR{0}:APPL:SQU", .bare = "APPL:SQU"}, 0, "frequency"};
inline constexpr ApplyRow kUserDefinedWaveform{
    {.node = kNode, .name = "SetUserDefinedWaveform", .command = "APPL:USER", .refused = ~kSingleChannelModels}, 0,
    "frequency"};

// The query ("?" appended); its answer is read by hand.
inline constexpr OperationRow kConfiguration{
    .node = kNode, .name = "QueryOutputConfiguration", .command = "SOUR{0}:APPL", .bare = "APPL"};

}  // namespace Morvane::Orvix::OutputChannelApplyRows
