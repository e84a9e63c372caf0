#pragma once

// The rows of a channel's sweep. Hold and return time exist only on the multi-channel models
// (channel form only); sweep time, state and spacing everywhere, bare on the single-channel ones.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelSweepRows {

inline constexpr const char* kNode = "OutputChannelSweep";

inline constexpr OperationRow kHoldTime{.node = kNode,
                                        .name = "HoldTime",
                                        .command = "SOUR{0}:SWE:HTIM",
                                        .refused = kSingleChannelModels,
                                        .limitName = "holdTime"};
inline constexpr OperationRow kReturnTime{.node = kNode,
                                          .name = "ReturnTime",
                                          .command = "SOUR{0}:SWE:RTIM",
                                          .refused = kSingleChannelModels,
                                          .limitName = "returnTime"};
inline constexpr OperationRow kTime{.node = kNode,
                                    .name = "Time",
                                    .command = "SOUR{0}:SWE:TIME",
                                    .bare = "SWE:TIME",
                                    .limitName = "time",
                                    .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                    .getDefault = RefuseDefaultOn(kSingleChannelModels)};
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "SOUR{0}:SWE:STAT", .bare = "SWE:STAT"};
inline constexpr OperationRow kSpacing{
    .node = kNode, .name = "Spacing", .command = "SOUR{0}:SWE:SPAC", .bare = "SWE:SPAC"};

}  // namespace Morvane::Orvix::OutputChannelSweepRows
