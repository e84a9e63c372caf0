/*
 * Holds the constant rows that the pulse node's accessors are bound to. Each row gives its command
 * with {0} for the channel number, an optional bare form without it, and its model gates.
 */
#pragma once

// The rows of the pulse node. Duty cycle, width and hold serve every model (bare on the
// single-channel models, which refuse Default); the period is refused on the single-channel models.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputFunctionPulseRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionPulse";

// The setter and the getter gate Default alike, so a Default query is refused wherever a Default
// set is.
inline constexpr OperationRow kDutyCycle{.node = kNode,
                                          .name = "DutyCycle",
                                          .command = "SOUR{0}:FUNC:PULS:DCYC",
                                          .bare = "FUNC:PULS:DCYC",
                                          .limitName = "dutyCycle",
                                          .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                          .getDefault = RefuseDefaultOn(kSingleChannelModels)};

// With no bare form and no single-channel model let through, this command always goes out with the
// channel number.
inline constexpr OperationRow kPeriod{.node = kNode,
                                       .name = "Period",
                                       .command = "SOUR{0}:FUNC:PULS:PER",
                                       .refused = kSingleChannelModels,
                                       .limitName = "period"};

// Gated exactly like the duty cycle.
inline constexpr OperationRow kWidth{.node = kNode,
                                      .name = "Width",
                                      .command = "SOUR{0}:FUNC:PULS:WIDT",
                                      .bare = "FUNC:PULS:WIDT",
                                      .limitName = "width",
                                      .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                      .getDefault = RefuseDefaultOn(kSingleChannelModels)};

// Hold sets neither a limit name nor a Default gate of its own, unlike the other three rows.
inline constexpr OperationRow kHold{
    .node = kNode, .name = "Hold", .command = "SOUR{0}:FUNC:PULS:HOLD", .bare = "FUNC:PULS:HOLD"};

}  // namespace Morvane::Orvix::OutputChannelOutputFunctionPulseRows
