#pragma once

// The row of the channel pulse node: only the single-channel models have it, so one text serves
// both; Default is never accepted, so there is no Default emulation.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelPulseRows {

inline constexpr const char* kNode = "OutputChannelPulse";

inline constexpr OperationRow kPeriod{.node = kNode,
                                      .name = "Period",
                                      .command = "PULS:PER",
                                      .refused = ~kSingleChannelModels,
                                      .limitName = "period",
                                      .setDefault = RefuseDefaultAlways(),
                                      .getDefault = RefuseDefaultAlways()};

}  // namespace Morvane::Orvix::OutputChannelPulseRows
