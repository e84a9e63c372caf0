/*
 * Declares the FM rows. Each pairs a channel header with a {0} slot and a bare header without one,
 * and none sets refused, so every model reaches every operation.
 */
#pragma once

// The rows of the frequency modulation node: bare forms on the single-channel models, no gate.

#include "driver/features/OperationRow.h"
#include "driver/features/modulation/ModulationRules.h"

namespace Morvane::Orvix::OutputChannelFMRows {

inline constexpr const char* kNode = "OutputChannelFM";

// Deviation and InternalFrequency carry limit names and use kNoDefaultOnSingleChannel for both
// setting and getting Default. The Default policy is therefore the same in both directions.
inline constexpr OperationRow kDeviation{.node = kNode,
                                         .name = "Deviation",
                                         .command = "SOUR{0}:FM:DEV",
                                         .bare = "FM:DEV",
                                         .limitName = "deviation",
                                         .setDefault = ModulationRules::kNoDefaultOnSingleChannel,
                                         .getDefault = ModulationRules::kNoDefaultOnSingleChannel};
inline constexpr OperationRow kInternalFrequency{.node = kNode,
                                                 .name = "InternalFrequency",
                                                 .command = "SOUR{0}:FM:INT:FREQ",
                                                 .bare = "FM:INT:FREQ",
                                                 .limitName = "intFrequency",
                                                 .setDefault = ModulationRules::kNoDefaultOnSingleChannel,
                                                 .getDefault = ModulationRules::kNoDefaultOnSingleChannel};
// Enabled has no limit, accept rule or Default policy: only its two headers.
inline constexpr OperationRow kEnabled{.node = kNode, .name = "Enabled", .command = "SOUR{0}:FM:STAT", .bare = "FM:STAT"};
// This accept rule differs from the one PWM's InternalFunction uses. Source below, by contrast,
// shares its rule with PWM's Source.
inline constexpr OperationRow kInternalFunction{.node = kNode,
                                                .name = "InternalFunction",
                                                .command = "SOUR{0}:FM:INT:FUNC",
                                                .bare = "FM:INT:FUNC",
                                                .accepts = ModulationRules::UserOnlyOnSingleNoPrbsOrArbThere};
inline constexpr OperationRow kSource{.node = kNode,
                                      .name = "Source",
                                      .command = "SOUR{0}:FM:SOUR",
                                      .bare = "FM:SOUR",
                                      .accepts = ModulationRules::NoExternalOnStuNoChannelOnSingle};

}  // namespace Morvane::Orvix::OutputChannelFMRows
