#pragma once

// The rows of the output stage: output switch, load, mode, polarity, frequency and frequency
// mode. Every "OUTP{0}" command carries the channel number on every model; only the frequency
// has a bare form.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputRows {

inline constexpr const char* kNode = "OutputChannelOutput";

inline constexpr OperationRow kLoadInfinity{
    .node = kNode, .name = "SetLoadInfinity", .command = "OUTP{0}:LOAD", .fixedArgument = "INF"};
// No Default check of the getter's own: outside simulation its inner set refuses Default on the
// single-channel models.
inline constexpr OperationRow kFrequency{.node = kNode,
                                         .name = "Frequency",
                                         .command = "SOUR{0}:FREQ",
                                         .bare = "FREQ",
                                         .limitName = "frequency",
                                         .setDefault = RefuseDefaultOn(kSingleChannelModels)};
// The getter refuses Default on the single-channel models also in simulation.
inline constexpr OperationRow kLoad{.node = kNode,
                                    .name = "Load",
                                    .command = "OUTP{0}:LOAD",
                                    .limitName = "load",
                                    .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                    .getDefault = RefuseDefaultOn(kSingleChannelModels)};
inline constexpr OperationRow kEnabled{.node = kNode, .name = "Enabled", .command = "OUTP{0}"};
inline constexpr OperationRow kMode{
    .node = kNode, .name = "Mode", .command = "OUTP{0}:MODE", .refused = kSingleChannelModels};
inline constexpr OperationRow kPolarity{.node = kNode, .name = "Polarity", .command = "OUTP{0}:POL"};
inline constexpr OperationRow kFrequencyMode{
    .node = kNode, .name = "FrequencyMode", .command = "SOUR{0}:FREQ:MODE", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelOutputRows
