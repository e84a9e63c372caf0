/*
 * Declares the PM rows. Each is refused on kSingleChannelModels and given only a channel header,
 * whose {0} slot takes the channel.
 */
#pragma once

// The rows of the phase modulation node: the channel form only, since the single-channel models
// lack every operation.

#include "driver/features/OperationRow.h"
#include "driver/features/modulation/ModulationRules.h"

namespace Morvane::Orvix::OutputChannelPMRows {

inline constexpr const char* kNode = "OutputChannelPM";

// Deviation and InternalFrequency carry limit names, but unlike FM's rows of the same names they
// have no setDefault or getDefault rule and no bare header.
inline constexpr OperationRow kDeviation{.node = kNode,
                                         .name = "Deviation",
                                         .command = "SOUR{0}:PM:DEV",
                                         .refused = kSingleChannelModels,
                                         .limitName = "deviation"};
inline constexpr OperationRow kInternalFrequency{.node = kNode,
                                                 .name = "InternalFrequency",
                                                 .command = "SOUR{0}:PM:INT:FREQ",
                                                 .refused = kSingleChannelModels,
                                                 .limitName = "intFrequency"};
// Enabled has neither a limit nor an accept rule.
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "SOUR{0}:PM:STAT", .refused = kSingleChannelModels};
// InternalFunction takes ModulationRules::NoUser, the same rule as the sum modulation's
// InternalFunction.
inline constexpr OperationRow kInternalFunction{.node = kNode,
                                                .name = "InternalFunction",
                                                .command = "SOUR{0}:PM:INT:FUNC",
                                                .refused = kSingleChannelModels,
                                                .accepts = ModulationRules::NoUser};
// Source takes NoExternalOnStu, the rule the sum modulation's Source also uses.
inline constexpr OperationRow kSource{.node = kNode,
                                      .name = "Source",
                                      .command = "SOUR{0}:PM:SOUR",
                                      .refused = kSingleChannelModels,
                                      .accepts = ModulationRules::NoExternalOnStu};

}  // namespace Morvane::Orvix::OutputChannelPMRows
