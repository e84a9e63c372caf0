#pragma once

// The row of the PRBS transition: refused on the single-channel models like every PRBS
// operation, so the command always carries the channel number.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputFunctionPRBSTransitionRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionPRBSTransition";

inline constexpr OperationRow kEdgeTime{.node = kNode,
                                        .name = "EdgeTime",
                                        .command = "SOUR{0}:FUNC:PRBS:TRAN",
                                        .refused = kSingleChannelModels,
                                        .limitName = "edgeTime"};

}  // namespace Morvane::Orvix::OutputChannelOutputFunctionPRBSTransitionRows
