#pragma once

// The rows of the dual arbitrary waveform corrections (balance and skew between the channels).
// Every command carries no channel number, but for the balance offset, whose header ends in it.

#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformRows.h"

namespace Morvane::Orvix::DualArbCorrectionsRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionArbitraryWaveformDualArbCorrections";

// The same command from either channel, no value refused (the instrument decides); reading a
// default sets it first (outside simulation).
inline constexpr OperationRow kBalanceGain{.node = kNode,
                                           .name = "BalanceGain",
                                           .command = "FUNC:ARB:BAL:GAIN",
                                           .refused = ArbitraryWaveformRows::kSequenceRefused,
                                           .limitName = "balanceGain"};
// The channel number ends the header.
inline constexpr OperationRow kBalanceOffset{.node = kNode,
                                             .name = "BalanceOffset",
                                             .command = "FUNC:ARB:BAL:OFFS{0}",
                                             .refused = ArbitraryWaveformRows::kSequenceRefused,
                                             .limitName = "balanceOffset"};
inline constexpr OperationRow kSkewTime{.node = kNode,
                                        .name = "SkewTime",
                                        .command = "FUNC:ARB:SKEW:TIME",
                                        .refused = ArbitraryWaveformRows::kSequenceRefused,
                                        .limitName = "skewTime"};
inline constexpr OperationRow kBalanceEnabled{
    .node = kNode, .name = "BalanceEnabled", .command = "FUNC:ARB:BAL", .refused = ArbitraryWaveformRows::kSequenceRefused};
inline constexpr OperationRow kSkewEnabled{
    .node = kNode, .name = "SkewEnabled", .command = "FUNC:ARB:SKEW", .refused = ArbitraryWaveformRows::kSequenceRefused};

}  // namespace Morvane::Orvix::DualArbCorrectionsRows
