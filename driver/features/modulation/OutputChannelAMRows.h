/*
 * Constant rows that the amplitude modulation node's bound getters and setters send; each row
 * pairs its channel-numbered command with model gates, Default checks and a value rule taken from
 * ModulationRules.
 */
#pragma once

// The rows of the amplitude modulation node. Bare forms on the single-channel models, except the
// DSSC switch, which those models lack.

#include "driver/features/OperationRow.h"
#include "driver/features/modulation/ModulationRules.h"

namespace Morvane::Orvix::OutputChannelAMRows {

// The node name each row carries, used as the trace class of its operations.
inline constexpr const char* kNode = "OutputChannelAM";

// Default is refused on single-channel models, for setting and for reading the limit alike.
inline constexpr OperationRow kInternalFrequency{.node = kNode,
                                                 .name = "InternalFrequency",
                                                 .command = "SOUR{0}:AM:INT:FREQ",
                                                 .bare = "AM:INT:FREQ",
                                                 .limitName = "intFrequency",
                                                 .setDefault = ModulationRules::kNoDefaultOnSingleChannel,
                                                 .getDefault = ModulationRules::kNoDefaultOnSingleChannel};
// The reverse of the frequency rule: only the STU models accept Default for depth.
inline constexpr OperationRow kDepth{.node = kNode,
                                     .name = "Depth",
                                     .command = "SOUR{0}:AM:DEPT",
                                     .bare = "AM:DEPT",
                                     .limitName = "depth",
                                     .setDefault = RefuseDefaultExceptOn(kStuModels),
                                     .getDefault = RefuseDefaultExceptOn(kStuModels)};
// Gated off on single-channel models, so no bare form is given.
inline constexpr OperationRow kDSSCEnabled{
    .node = kNode, .name = "DSSCEnabled", .command = "SOUR{0}:AM:DSSC", .refused = kSingleChannelModels};
inline constexpr OperationRow kEnabled{.node = kNode, .name = "Enabled", .command = "SOUR{0}:AM:STAT", .bare = "AM:STAT"};
// On a multi-channel model every waveform but User passes; on a single-channel model only Sinusoid
// through Noise, or User, passes.
inline constexpr OperationRow kInternalFunction{.node = kNode,
                                                .name = "InternalFunction",
                                                .command = "SOUR{0}:AM:INT:FUNC",
                                                .bare = "AM:INT:FUNC",
                                                .accepts = ModulationRules::UserOnlyOnSingleOnlySinusoidToNoiseThere};
// External is refused on STU models; single-channel models accept only Internal or External.
inline constexpr OperationRow kSource{.node = kNode,
                                      .name = "Source",
                                      .command = "SOUR{0}:AM:SOUR",
                                      .bare = "AM:SOUR",
                                      .accepts = ModulationRules::NoExternalOnStuOnlyInternalOrExternalOnSingle};

}  // namespace Morvane::Orvix::OutputChannelAMRows
