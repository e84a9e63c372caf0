#pragma once

// The rows of a channel's marker. The models split it: the on/off state exists only on the
// single-channel models ("MARK"), cycle and point only on the others (channel form only); the
// frequency everywhere, bare on the single-channel models.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelMarkerRows {

inline constexpr const char* kNode = "OutputChannelMarker";

inline constexpr OperationRow kCycle{.node = kNode,
                                     .name = "Cycle",
                                     .command = "SOUR{0}:MARK:CYCL",
                                     .refused = kSingleChannelModels,
                                     .limitName = "cycle"};
inline constexpr OperationRow kFrequency{.node = kNode,
                                         .name = "Frequency",
                                         .command = "SOUR{0}:MARK:FREQ",
                                         .bare = "MARK:FREQ",
                                         .limitName = "frequency",
                                         .setDefault = RefuseDefaultOn(kSingleChannelModels),
                                         .getDefault = RefuseDefaultOn(kSingleChannelModels)};
// The point is read as a number and truncated; both getters trace the number as read.
inline constexpr OperationRow kPoint{.node = kNode,
                                     .name = "Point",
                                     .command = "SOUR{0}:MARK:POIN",
                                     .refused = kSingleChannelModels,
                                     .limitName = "point",
                                     .setDefault = RefuseDefaultAlways(),
                                     .getDefault = RefuseDefaultAlways(),
                                     .asRead = AsRead::Both,
                                     .limitReturnedName = "value"};
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "MARK", .refused = ~kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelMarkerRows
