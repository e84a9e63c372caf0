#pragma once

// The rows of the voltage limit node. The single-channel models lack every operation, so every
// command carries the channel number and Default is accepted wherever the gate lets it through.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputVoltageLimitRows {

inline constexpr const char* kNode = "OutputChannelOutputVoltageLimit";

inline constexpr OperationRow kHigh{.node = kNode,
                                    .name = "High",
                                    .command = "SOUR{0}:VOLT:LIM:HIGH",
                                    .refused = kSingleChannelModels,
                                    .limitName = "voltageLimit"};
inline constexpr OperationRow kLow{.node = kNode,
                                   .name = "Low",
                                   .command = "SOUR{0}:VOLT:LIM:LOW",
                                   .refused = kSingleChannelModels,
                                   .limitName = "voltageLimit"};
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "SOUR{0}:VOLT:LIM:STAT", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelOutputVoltageLimitRows
