/*
 * Declares the PWM rows. Each has a channel header with a {0} slot for the channel and a bare
 * header, and no refused set, so every model reaches each operation.
 */
#pragma once

// The rows of the pulse-width modulation node: bare forms on the single-channel models, no gate.
// The width deviation is a duration in seconds.

#include "driver/features/OperationRow.h"
#include "driver/features/modulation/ModulationRules.h"

namespace Morvane::Orvix::OutputChannelPWMRows {

inline constexpr const char* kNode = "OutputChannelPWM";

// Deviation and DeviationDutyCycle are separate rows with separate headers and separate limit
// names, deviation and deviationDCycle. A change to one row's limit leaves the other alone.
inline constexpr OperationRow kDeviation{.node = kNode,
                                         .name = "Deviation",
                                         .command = "SOUR{0}:PWM:DEV",
                                         .bare = "PWM:DEV",
                                         .limitName = "deviation",
                                         .setDefault = ModulationRules::kNoDefaultOnSingleChannel,
                                         .getDefault = ModulationRules::kNoDefaultOnSingleChannel};
inline constexpr OperationRow kDeviationDutyCycle{.node = kNode,
                                                  .name = "DeviationDutyCycle",
                                                  .command = "SOUR{0}:PWM:DEV:DCYC",
                                                  .bare = "PWM:DEV:DCYC",
                                                  .limitName = "deviationDCycle",
                                                  .setDefault = ModulationRules::kNoDefaultOnSingleChannel,
                                                  .getDefault = ModulationRules::kNoDefaultOnSingleChannel};
// InternalFrequency follows the same pattern as the two deviations: a limit name plus
// kNoDefaultOnSingleChannel in both directions, as in the FM node.
inline constexpr OperationRow kInternalFrequency{.node = kNode,
                                                 .name = "InternalFrequency",
                                                 .command = "SOUR{0}:PWM:INT:FREQ",
                                                 .bare = "PWM:INT:FREQ",
                                                 .limitName = "intFrequency",
                                                 .setDefault = ModulationRules::kNoDefaultOnSingleChannel,
                                                 .getDefault = ModulationRules::kNoDefaultOnSingleChannel};
// Enabled carries only its two headers.
inline constexpr OperationRow kEnabled{.node = kNode, .name = "Enabled", .command = "SOUR{0}:PWM:STAT", .bare = "PWM:STAT"};
// This accept rule is PWM's own and differs from FM's InternalFunction rule.
inline constexpr OperationRow kInternalFunction{.node = kNode,
                                                .name = "InternalFunction",
                                                .command = "SOUR{0}:PWM:INT:FUNC",
                                                .bare = "PWM:INT:FUNC",
                                                .accepts = ModulationRules::UserOnlyOnSingleNoRampPrbsOrArbThere};
// Source shares NoExternalOnStuNoChannelOnSingle with FM's Source, so changing that rule changes
// both nodes.
inline constexpr OperationRow kSource{.node = kNode,
                                      .name = "Source",
                                      .command = "SOUR{0}:PWM:SOUR",
                                      .bare = "PWM:SOUR",
                                      .accepts = ModulationRules::NoExternalOnStuNoChannelOnSingle};

}  // namespace Morvane::Orvix::OutputChannelPWMRows
