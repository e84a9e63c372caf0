#pragma once

// The rows of the sync output. Its enable and source are instrument-wide: the same text from
// both channels' nodes and on every model, so a value set through one channel reads back
// through the other. Mode and polarity belong to the channel.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputSyncRows {

inline constexpr const char* kNode = "OutputChannelOutputSync";

inline constexpr OperationRow kEnabled{.node = kNode, .name = "Enabled", .command = "OUTP:SYNC"};
inline constexpr OperationRow kSource{
    .node = kNode, .name = "Source", .command = "OUTP:SYNC:SOUR", .refused = kSingleChannelModels};
inline constexpr OperationRow kMode{
    .node = kNode, .name = "Mode", .command = "OUTP{0}:SYNC:MODE", .refused = kSingleChannelModels};
inline constexpr OperationRow kPolarity{
    .node = kNode, .name = "Polarity", .command = "OUTP{0}:SYNC:POL", .refused = kSingleChannelModels};

}  // namespace Morvane::Orvix::OutputChannelOutputSyncRows
