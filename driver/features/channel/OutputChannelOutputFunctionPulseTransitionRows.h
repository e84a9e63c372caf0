#pragma once

// The rows of the pulse transition node. The edge time serves every model (bare on the
// single-channel models, which refuse Default) and is one command: setting both edges is the
// instrument's work. The leading and trailing edge times are refused on the single-channel models.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputFunctionPulseTransitionRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionPulseTransition";

inline constexpr OperationRow kEdgeTime{.node = kNode,
                                         .name = "EdgeTime",
                                         .command = "SOUR{0}:FUNC:PULS:TRAN",
                                         .bare = "FUNC:PULS:TRAN",
                                         .limitName = "edgeTime",
                                         .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                         .getDefault = RefuseDefaultOn(kSingleChannelModels)};

inline constexpr OperationRow kLeadingEdgeTime{.node = kNode,
                                                .name = "LeadingEdgeTime",
                                                .command = "SOUR{0}:FUNC:PULS:TRAN:LEAD",
                                                .refused = kSingleChannelModels,
                                                .limitName = "leadingEdgeTime"};

inline constexpr OperationRow kTrailingEdgeTime{.node = kNode,
                                                 .name = "TrailingEdgeTime",
                                                 .command = "SOUR{0}:FUNC:PULS:TRAN:TRA",
                                                 .refused = kSingleChannelModels,
                                                 .limitName = "trailingEdgeTime"};

}  // namespace Morvane::Orvix::OutputChannelOutputFunctionPulseTransitionRows
