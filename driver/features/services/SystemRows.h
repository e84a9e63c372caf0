#pragma once

// The rows of the system node: saving and recalling an instrument state by number, and the
// commands of the instrument's date and time (refused on the single-channel models).

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::SystemRows {

inline constexpr const char* kNode = "System";

inline constexpr OperationRow kSaveState{.node = kNode, .name = "SaveState", .command = "*SAV", .valueName = "state"};
inline constexpr OperationRow kRecallState{
    .node = kNode, .name = "RecallState", .command = "*RCL", .valueName = "state"};
inline constexpr OperationRow kDate{
    .node = kNode, .name = "DateTime", .command = "SYST:DATE", .refused = kSingleChannelModels};
inline constexpr OperationRow kTime{
    .node = kNode, .name = "DateTime", .command = "SYST:TIME", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::SystemRows
