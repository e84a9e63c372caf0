#pragma once

// The row of the phase-lock modulation node: only the 71800 series has it, and Default is never
// accepted, so there is no Default emulation.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelPhaseLockModulationRows {

inline constexpr const char* kNode = "OutputChannelPhaseLockModulation";

inline constexpr OperationRow kPhase{.node = kNode,
                                     .name = "Phase",
                                     .command = "SOUR{0}:PHAS:MOD",
                                     .refused = ~k71800Models,
                                     .limitName = "phase",
                                     .setDefault = RefuseDefaultAlways(),
                                     .getDefault = RefuseDefaultAlways()};

}  // namespace Morvane::Orvix::OutputChannelPhaseLockModulationRows
