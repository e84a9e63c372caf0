#pragma once

// The rows of the sample-rate node and its coupling node: every operation refused on the
// single-channel models, every command with the channel number.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::SRateRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionArbitraryWaveformSRate";
inline constexpr const char* kCouplingNode = "OutputChannelOutputFunctionArbitraryWaveformSRateCoupling";

// Reading the default sets it first (outside simulation), so it stays set on the instrument.
inline constexpr OperationRow kSamplingRate{.node = kNode,
                                            .name = "SamplingRate",
                                            .command = "SOUR{0}:FUNC:ARB:SRAT",
                                            .refused = kSingleChannelModels,
                                            .limitName = "samplingRate"};

inline constexpr OperationRow kEnabled{
    .node = kCouplingNode, .name = "Enabled", .command = "SOUR{0}:RATE:COUP", .refused = kSingleChannelModels};
inline constexpr OperationRow kOffset{
    .node = kCouplingNode, .name = "Offset", .command = "SOUR{0}:RATE:COUP:OFFS", .refused = kSingleChannelModels};
inline constexpr OperationRow kRatio{
    .node = kCouplingNode, .name = "Ratio", .command = "SOUR{0}:RATE:COUP:RAT", .refused = kSingleChannelModels};
inline constexpr OperationRow kMode{
    .node = kCouplingNode, .name = "Mode", .command = "SOUR{0}:RATE:COUP:MODE", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::SRateRows
