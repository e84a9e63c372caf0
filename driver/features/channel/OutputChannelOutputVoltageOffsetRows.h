#pragma once

// The row of the voltage offset node: every model, bare on the single-channel models, which
// refuse Default in the setter and the getter.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputVoltageOffsetRows {

inline constexpr const char* kNode = "OutputChannelOutputVoltageOffset";

inline constexpr OperationRow kDCOffset{.node = kNode,
                                        .name = "DCOffset",
                                        .command = "SOUR{0}:VOLT:OFFS",
                                        .bare = "VOLT:OFFS",
                                        .limitName = "offset",
                                        .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                        .getDefault = RefuseDefaultOn(kSingleChannelModels)};

}  // namespace Morvane::Orvix::OutputChannelOutputVoltageOffsetRows
