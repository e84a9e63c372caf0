#pragma once

// The rows of a sweep's frequency range: center, start, stop and span, each bare on the
// single-channel models, which refuse Default.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelSweepFrequencyRows {

inline constexpr const char* kNode = "OutputChannelSweepFrequency";

constexpr OperationRow Bound(const char* name, const char* command, const char* bare, const char* limitName) {
  return {.node = kNode,
          .name = name,
          .command = command,
          .bare = bare,
          .limitName = limitName,
          .setDefault = RefuseDefaultOn(kSingleChannelModels),
          .getDefault = RefuseDefaultOn(kSingleChannelModels)};
}

inline constexpr OperationRow kCenter = Bound("Center", "SOUR{0}:FREQ:CENT", "FREQ:CENT", "center");
inline constexpr OperationRow kStart = Bound("Start", "SOUR{0}:FREQ:STAR", "FREQ:STAR", "start");
inline constexpr OperationRow kStop = Bound("Stop", "SOUR{0}:FREQ:STOP", "FREQ:STOP", "stop");
inline constexpr OperationRow kSpan = Bound("Span", "SOUR{0}:FREQ:SPAN", "FREQ:SPAN", "span");

}  // namespace Morvane::Orvix::OutputChannelSweepFrequencyRows
