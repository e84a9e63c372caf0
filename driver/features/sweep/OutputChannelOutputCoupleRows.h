#pragma once

// The rows of the frequency coupling between the channels: every operation is refused on the
// single-channel models; the commands carry the node's channel number.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputCoupleRows {

inline constexpr const char* kNode = "OutputChannelOutputCouple";

inline constexpr OperationRow kOffset{.node = kNode,
                                      .name = "Offset",
                                      .command = "SOUR{0}:FREQ:COUP:OFFS",
                                      .refused = kSingleChannelModels,
                                      .limitName = "offset"};
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "SOUR{0}:FREQ:COUP", .refused = kSingleChannelModels};
inline constexpr OperationRow kRatio{
    .node = kNode, .name = "Ratio", .command = "SOUR{0}:FREQ:COUP:RAT", .refused = kSingleChannelModels};
inline constexpr OperationRow kMode{
    .node = kNode, .name = "Mode", .command = "SOUR{0}:FREQ:COUP:MODE", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelOutputCoupleRows
