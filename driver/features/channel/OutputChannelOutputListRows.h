#pragma once

// The rows of a channel's frequency list: dwell time and point counts. The single-channel models
// have no list; every command carries the channel number. Nothing is range-checked.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputListRows {

inline constexpr const char* kNode = "OutputChannelOutputList";

// The list itself, written and read by hand (array transfers).
inline constexpr const char* kFrequencyListCommand = "SOUR{0}:LIST:FREQ";
inline constexpr const char* kListArgumentName = "frequencyList";

// Default is refused by both MaxMinDef overloads on every model; there is no emulation.
inline constexpr OperationRow kDwellTime{.node = kNode,
                                         .name = "DwellTime",
                                         .command = "SOUR{0}:LIST:DWEL",
                                         .refused = kSingleChannelModels,
                                         .limitName = "dwellTime",
                                         .setDefault = RefuseDefaultAlways(),
                                         .getDefault = RefuseDefaultAlways()};
// The point counts: read-only integer properties, the limits queried with a fixed "MAX" / "MIN".
constexpr OperationRow PointCount(const char* name, const char* fixedArgument) {
  return {.node = kNode,
          .name = name,
          .command = "SOUR{0}:LIST:FREQ:POIN",
          .refused = kSingleChannelModels,
          .intRead = IntRead::FromInt64,
          .fixedArgument = fixedArgument};
}
inline constexpr OperationRow kFrequencyPoints = PointCount("FrequencyPoints", nullptr);
inline constexpr OperationRow kFrequencyPointsMax = PointCount("FrequencyPointsMax", "MAX");
inline constexpr OperationRow kFrequencyPointsMin = PointCount("FrequencyPointsMin", "MIN");

}  // namespace Morvane::Orvix::OutputChannelOutputListRows
