#pragma once

// The rows of the reference oscillator: automatic selection, the chosen source and the source
// in use. The STU and single-channel models have none of them.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::ReferenceOscillatorRows {

inline constexpr const char* kNode = "ReferenceOscillator";
inline constexpr ModelSet kRefused = kStuModels | kSingleChannelModels;

inline constexpr OperationRow kAutoEnabled{
    .node = kNode, .name = "AutoEnabled", .command = "ROSC:SOUR:AUTO", .refused = kRefused};
inline constexpr OperationRow kSource{.node = kNode, .name = "Source", .command = "ROSC:SOUR", .refused = kRefused};
inline constexpr OperationRow kCurrentSource{
    .node = kNode, .name = "CurrentSource", .command = "ROSC:SOUR:CURR", .refused = kRefused};

}  // namespace Morvane::Orvix::ReferenceOscillatorRows
