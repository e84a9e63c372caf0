#pragma once

// The rows of the square node. The duty cycle serves every model (bare on the single-channel
// models) and takes Default only on the STU models; the period is refused on the single-channel
// models and takes Default wherever its gate lets it through.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputFunctionSquareRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionSquare";

inline constexpr OperationRow kDutyCycle{.node = kNode,
                                          .name = "DutyCycle",
                                          .command = "SOUR{0}:FUNC:SQU:DCYC",
                                          .bare = "FUNC:SQU:DCYC",
                                          .limitName = "dCycle",
                                          .setDefault = RefuseDefaultExceptOn(kStuModels),
                                          .getDefault = RefuseDefaultExceptOn(kStuModels)};

inline constexpr OperationRow kPeriod{.node = kNode,
                                       .name = "Period",
                                       .command = "SOUR{0}:FUNC:SQU:PER",
                                       .refused = kSingleChannelModels,
                                       .limitName = "period"};

}  // namespace Morvane::Orvix::OutputChannelOutputFunctionSquareRows
