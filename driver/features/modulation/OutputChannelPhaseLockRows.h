/*
 * Declares the phase-lock rows in three shapes: channel plus bare headers; a channel header
 * refused on single-channel models; and one header with neither a {0} slot nor a bare form.
 */
#pragma once

// The rows of the phase-lock node. The angle unit is one instrument-wide setting: "UNIT:ANGL"
// without channel on every model.

#include "driver/features/OperationRow.h"
#include "driver/features/modulation/ModulationRules.h"

namespace Morvane::Orvix::OutputChannelPhaseLockRows {

inline constexpr const char* kNode = "OutputChannelPhaseLock";

// Phase is the only row here with a limit and a Default policy, using kNoDefaultOnSingleChannel
// for both set and get.
inline constexpr OperationRow kPhase{.node = kNode,
                                     .name = "Phase",
                                     .command = "SOUR{0}:PHAS",
                                     .bare = "PHAS",
                                     .limitName = "phase",
                                     .setDefault = ModulationRules::kNoDefaultOnSingleChannel,
                                     .getDefault = ModulationRules::kNoDefaultOnSingleChannel};
inline constexpr OperationRow kReference{.node = kNode, .name = "Reference", .command = "SOUR{0}:PHAS:REF", .bare = "PHAS:REF"};
// There is no bare header; single-channel models are refused instead.
inline constexpr OperationRow kSynchronizeChannels{
    .node = kNode, .name = "SynchronizeChannels", .command = "SOUR{0}:PHAS:SYNC", .refused = kSingleChannelModels};
// This row has no {0} slot, no bare form and no refused set, and its value is judged by
// ModulationRules::PhaseUnit.
inline constexpr OperationRow kPhaseUnit{
    .node = kNode, .name = "PhaseUnit", .command = "UNIT:ANGL", .accepts = ModulationRules::PhaseUnit};
inline constexpr OperationRow kUnlockErrorEnabled{
    .node = kNode, .name = "UnlockErrorEnabled", .command = "SOUR{0}:PHAS:UNL:ERR:STAT", .bare = "PHAS:UNL:ERR:STAT"};

}  // namespace Morvane::Orvix::OutputChannelPhaseLockRows
