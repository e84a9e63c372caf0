#pragma once

// The row of the noise node: refused on the single-channel models, Default accepted.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputFunctionNoiseRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionNoise";

inline constexpr OperationRow kBandwidth{.node = kNode,
                                          .name = "Bandwidth",
                                          .command = "SOUR{0}:FUNC:NOIS:BAND",
                                          .refused = kSingleChannelModels,
                                          .limitName = "bWidth"};

}  // namespace Morvane::Orvix::OutputChannelOutputFunctionNoiseRows
