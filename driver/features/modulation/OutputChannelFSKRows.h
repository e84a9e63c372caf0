/*
 * Declares the FSK rows. Every one is refused on kSingleChannelModels and sent only in its channel
 * form, with the channel in the {0} slot.
 */
#pragma once

// The rows of the frequency-shift keying node: the channel form only, since the single-channel
// models lack every operation.

#include "driver/features/OperationRow.h"
#include "driver/features/modulation/ModulationRules.h"

namespace Morvane::Orvix::OutputChannelFSKRows {

inline constexpr const char* kNode = "OutputChannelFSK";

// Frequency has a limit but no Default policy of its own, unlike InternalRate below.
inline constexpr OperationRow kFrequency{.node = kNode,
                                         .name = "Frequency",
                                         .command = "SOUR{0}:FSK:FREQ",
                                         .refused = kSingleChannelModels,
                                         .limitName = "frequency"};
// Set and get both use RefuseDefaultExceptOn(kStuModels), so the Default rule for this operation
// turns on the kStuModels set in both directions.
inline constexpr OperationRow kInternalRate{.node = kNode,
                                            .name = "InternalRate",
                                            .command = "SOUR{0}:FSK:INT:RATE",
                                            .refused = kSingleChannelModels,
                                            .limitName = "intRate",
                                            .setDefault = RefuseDefaultExceptOn(kStuModels),
                                            .getDefault = RefuseDefaultExceptOn(kStuModels)};
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "SOUR{0}:FSK:STAT", .refused = kSingleChannelModels};
// Source uses the same accept rule as BPSK's Source.
inline constexpr OperationRow kSource{.node = kNode,
                                      .name = "Source",
                                      .command = "SOUR{0}:FSK:SOUR",
                                      .refused = kSingleChannelModels,
                                      .accepts = ModulationRules::OnlyInternalOrExternalNoExternalOnStu};

}  // namespace Morvane::Orvix::OutputChannelFSKRows
