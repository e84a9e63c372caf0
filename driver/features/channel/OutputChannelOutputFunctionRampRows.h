#pragma once

// The row of the ramp node: every model, bare on the single-channel models, which refuse
// Default in the setter and the getter.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputFunctionRampRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionRamp";

inline constexpr OperationRow kSymmetry{.node = kNode,
                                         .name = "Symmetry",
                                         .command = "SOUR{0}:FUNC:RAMP:SYMM",
                                         .bare = "FUNC:RAMP:SYMM",
                                         .limitName = "symmetry",
                                         .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                         .getDefault = RefuseDefaultOn(kSingleChannelModels)};

}  // namespace Morvane::Orvix::OutputChannelOutputFunctionRampRows
