/*
 * Declares the sum modulation rows. All are refused on kSingleChannelModels and sent in channel
 * form, with the channel in the {0} slot.
 */
#pragma once

// The rows of the sum modulation node (with the channel combining): the channel form only, since
// the single-channel models lack every operation. One row serves the four internal-depth
// operations.

#include "driver/features/OperationRow.h"
#include "driver/features/modulation/ModulationRules.h"

namespace Morvane::Orvix::OutputChannelSumModulationRows {

inline constexpr const char* kNode = "OutputChannelSumModulation";

// The header ends in AMPL, though the row is named InternalDepth. Its range comes from the
// intDepth limit, and it has no Default policy.
inline constexpr OperationRow kInternalDepth{.node = kNode,
                                             .name = "InternalDepth",
                                             .command = "SOUR{0}:SUM:AMPL",
                                             .refused = kSingleChannelModels,
                                             .limitName = "intDepth"};
// InternalFrequency shares the limit name intFrequency with the FM, PM and PWM rows of that name,
// each under its own node.
inline constexpr OperationRow kInternalFrequency{.node = kNode,
                                                 .name = "InternalFrequency",
                                                 .command = "SOUR{0}:SUM:INT:FREQ",
                                                 .refused = kSingleChannelModels,
                                                 .limitName = "intFrequency"};
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "SOUR{0}:SUM:STAT", .refused = kSingleChannelModels};
// InternalFunction and Source reuse the PM node's accept rules, NoUser and NoExternalOnStu.
inline constexpr OperationRow kInternalFunction{.node = kNode,
                                                .name = "InternalFunction",
                                                .command = "SOUR{0}:SUM:INT:FUNC",
                                                .refused = kSingleChannelModels,
                                                .accepts = ModulationRules::NoUser};
inline constexpr OperationRow kSource{.node = kNode,
                                      .name = "Source",
                                      .command = "SOUR{0}:SUM:SOUR",
                                      .refused = kSingleChannelModels,
                                      .accepts = ModulationRules::NoExternalOnStu};
// CombineChannels sits in this node, though its header is under COMB rather than SUM. It has no
// accept rule and no limit.
inline constexpr OperationRow kCombineChannels{
    .node = kNode, .name = "CombineChannels", .command = "SOUR{0}:COMB:FEED", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelSumModulationRows
