/*
 * Declares one constexpr OperationRow per BPSK operation. Each row ties a name under kNode to a
 * SCPI header whose {0} slot takes the channel, and lists kSingleChannelModels as the refused set.
 */
#pragma once

// The rows of the binary phase-shift keying node: the channel form only, since the
// single-channel models lack every operation. The limited getters query Default with its
// keyword in simulation.

#include "driver/features/OperationRow.h"
#include "driver/features/modulation/ModulationRules.h"

namespace Morvane::Orvix::OutputChannelBPSKRows {

inline constexpr const char* kNode = "OutputChannelBPSK";

// InternalRate and Phase are the two limited rows, each named by its limitName. Enabled and Source
// below have no limitName and no defaultForm, so no Default handling applies to them.
inline constexpr OperationRow kInternalRate{.node = kNode,
                                            .name = "InternalRate",
                                            .command = "SOUR{0}:BPSK:INT:RATE",
                                            .refused = kSingleChannelModels,
                                            .limitName = "intRate",
                                            .defaultForm = DefaultForm::Keyword};
inline constexpr OperationRow kPhase{.node = kNode,
                                     .name = "Phase",
                                     .command = "SOUR{0}:BPSK:PHAS",
                                     .refused = kSingleChannelModels,
                                     .limitName = "phase",
                                     .defaultForm = DefaultForm::Keyword};
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "SOUR{0}:BPSK:STAT", .refused = kSingleChannelModels};
// Source has no limit. Its value is judged by the ModulationRules accept rule instead, the same
// rule FSK's Source uses.
inline constexpr OperationRow kSource{.node = kNode,
                                      .name = "Source",
                                      .command = "SOUR{0}:BPSK:SOUR",
                                      .refused = kSingleChannelModels,
                                      .accepts = ModulationRules::OnlyInternalOrExternalNoExternalOnStu};

}  // namespace Morvane::Orvix::OutputChannelBPSKRows
