/*
 * Holds the constant rows that the voltage node's bound accessors use. The Default gates touch
 * only the three levels that have MaxMinDef overloads. The coupling is the one operation refused
 * outright on the single-channel models.
 */
#pragma once

// The rows of the voltage node: amplitude, high and low level, auto-ranging, unit and coupling.
// Every command but the coupling's has a bare form; Default never reaches a single-channel
// model, in the setters and the getters alike.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputVoltageRows {

inline constexpr const char* kNode = "OutputChannelOutputVoltage";

// Sends the same command as kAutoRangingEnabled with the fixed argument ONCE, so this one-shot
// action takes no value from the caller.
inline constexpr OperationRow kAutoRangingOnce{.node = kNode,
                                               .name = "AutoRangingOnce",
                                               .command = "SOUR{0}:VOLT:RANG:AUTO",
                                               .bare = "VOLT:RANG:AUTO",
                                               .fixedArgument = "ONCE"};
// One of the three rows whose MaxMinDef overloads pass through the Default gates.
inline constexpr OperationRow kAmplitude{.node = kNode,
                                         .name = "Amplitude",
                                         .command = "SOUR{0}:VOLT",
                                         .bare = "VOLT",
                                         .limitName = "amplitude",
                                         .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                         .getDefault = RefuseDefaultOn(kSingleChannelModels)};
// High and Low share the limit name voltageLevel.
inline constexpr OperationRow kHigh{.node = kNode,
                                    .name = "High",
                                    .command = "SOUR{0}:VOLT:HIGH",
                                    .bare = "VOLT:HIGH",
                                    .limitName = "voltageLevel",
                                    .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                    .getDefault = RefuseDefaultOn(kSingleChannelModels)};
// Mirrors High in every field but the command.
inline constexpr OperationRow kLow{.node = kNode,
                                   .name = "Low",
                                   .command = "SOUR{0}:VOLT:LOW",
                                   .bare = "VOLT:LOW",
                                   .limitName = "voltageLevel",
                                   .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                   .getDefault = RefuseDefaultOn(kSingleChannelModels)};
// Has no Default gates because the node declares no MaxMinDef overloads for this switch.
inline constexpr OperationRow kAutoRangingEnabled{
    .node = kNode, .name = "AutoRangingEnabled", .command = "SOUR{0}:VOLT:RANG:AUTO", .bare = "VOLT:RANG:AUTO"};
// Plain enum get and set, with no MaxMinDef overload to gate.
inline constexpr OperationRow kUnit{.node = kNode, .name = "Unit", .command = "SOUR{0}:VOLT:UNIT", .bare = "VOLT:UNIT"};
// Since the single-channel models are refused, the missing bare form is never needed, and the
// channel number is always sent.
inline constexpr OperationRow kCouplingEnabled{
    .node = kNode, .name = "CouplingEnabled", .command = "SOUR{0}:VOLT:COUP", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelOutputVoltageRows
