#pragma once

// The rows of a channel's trigger. No bare forms: the single-channel models lack most operations
// and send the rest in the channel form ("TRIG1"). "ABOR", "*TRG", "INIT:IMM:ALL" and
// "INIT:CONT:ALL" name no channel.

#include <cstdint>
#include <string>

#include "driver/api/Enumerations.h"
#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelTriggerRows {

inline constexpr const char* kNode = "OutputChannelTrigger";

// A channel is no trigger source of a channel (compared unsigned, so negative values are refused
// too); the single-channel models have no timer.
inline bool AcceptsSource(std::int64_t value, const std::string& model) {
  if (static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(TriggerSource::Channel2)) return false;
  return !(value == static_cast<std::int64_t>(TriggerSource::Timer) && kSingleChannelModels.Contains(model));
}

inline constexpr OperationRow kTrigger{.node = kNode, .name = "Trigger", .command = "TRIG{0}"};
inline constexpr OperationRow kAbort{.node = kNode, .name = "Abort", .command = "ABOR", .refused = kSingleChannelModels};
inline constexpr OperationRow kInitiate{
    .node = kNode, .name = "Initiate", .command = "INIT{0}", .refused = kSingleChannelModels};
inline constexpr OperationRow kSoftwareTrigger{.node = kNode, .name = "SoftwareTrigger", .command = "*TRG"};
inline constexpr OperationRow kLevel{.node = kNode,
                                     .name = "Level",
                                     .command = "TRIG{0}:LEV",
                                     .refused = kSingleChannelModels | kStuModels,
                                     .limitName = "triggerLevel",
                                     .setDefault = RefuseDefaultAlways(),
                                     .getDefault = RefuseDefaultAlways()};
// Read as a number and truncated; the plain getter traces the number as read.
inline constexpr OperationRow kCount{.node = kNode,
                                     .name = "Count",
                                     .command = "TRIG{0}:COUN",
                                     .refused = kSingleChannelModels,
                                     .limitName = "count",
                                     .asRead = AsRead::Plain};
inline constexpr OperationRow kDelay{.node = kNode,
                                     .name = "Delay",
                                     .command = "TRIG{0}:DEL",
                                     .refused = kSingleChannelModels,
                                     .limitName = "delay",
                                     .setDefault = RefuseDefaultExceptOn(kStuModels),
                                     .getDefault = RefuseDefaultExceptOn(kStuModels)};
inline constexpr OperationRow kTimer{
    .node = kNode, .name = "Timer", .command = "TRIG{0}:TIM", .refused = kSingleChannelModels, .limitName = "timer"};
inline constexpr OperationRow kInitiateAll{
    .node = kNode, .name = "InitiateAll", .command = "INIT:IMM:ALL", .refused = kSingleChannelModels};
inline constexpr OperationRow kInitiateContinuousEnabled{
    .node = kNode, .name = "InitiateContinuousEnabled", .command = "INIT{0}:CONT", .refused = kSingleChannelModels};
inline constexpr OperationRow kSlope{.node = kNode, .name = "Slope", .command = "TRIG{0}:SLOP"};
inline constexpr OperationRow kSource{
    .node = kNode, .name = "Source", .command = "TRIG{0}:SOUR", .accepts = AcceptsSource};
inline constexpr OperationRow kInitiateContinuousAllEnabled{.node = kNode,
                                                            .name = "InitiateContinuousAllEnabled",
                                                            .command = "INIT:CONT:ALL",
                                                            .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelTriggerRows
