#pragma once

// The rows of the output channel node.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelRows {

inline constexpr const char* kNode = "OutputChannel";

inline constexpr OperationRow kTracking{
    .node = kNode, .name = "Tracking", .command = "SOUR{0}:TRAC", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelRows
