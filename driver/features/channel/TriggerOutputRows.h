#pragma once

// The rows of the instrument's trigger output, reached from two places: the output stage's
// trigger (OutputChannelOutputTrigger) and the channel trigger's output trigger
// (OutputChannelTriggerOutputTrigger). Both send the same texts with the same checks; only the
// trace class differs. No command carries a channel number: the setting is instrument-wide.

#include <cstdint>
#include <string>

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::TriggerOutputRows {

// Only Channel1 (0) and Channel2 (1) can drive the trigger output; compared unsigned so that
// negative values are refused as well.
inline bool AcceptsChannelSource(std::int64_t value, const std::string& /*model*/) {
  return static_cast<std::uint64_t>(value) <= 1;
}

struct RowSet {
  OperationRow enabled;
  OperationRow slope;
  OperationRow source;
};

constexpr RowSet For(const char* node) {
  return {.enabled = {.node = node, .name = "Enabled", .command = "OUTP:TRIG"},
          .slope = {.node = node, .name = "Slope", .command = "OUTP:TRIG:SLOP"},
          .source = {.node = node,
                     .name = "Source",
                     .command = "OUTP:TRIG:SOUR",
                     .refused = kSingleChannelModels,
                     .accepts = AcceptsChannelSource}};
}

inline constexpr RowSet kOutputTrigger = For("OutputChannelOutputTrigger");
inline constexpr RowSet kChannelTriggerOutput = For("OutputChannelTriggerOutputTrigger");

}  // namespace Morvane::Orvix::TriggerOutputRows
