#pragma once

// The rows of the PRBS node. The single-channel models lack every operation,
// so every command carries the channel number; six sequence types exist on every other model,
// the rest only on the 71800 models.

#include <cstdint>
#include <string>

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputFunctionPRBSRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionPRBS";

// PN7, PN9, PN11, PN15, PN20 and PN23 on every model; the others on the 71800 models only.
inline bool AcceptsSequenceType(std::int64_t value, const std::string& model) {
  switch (value) {
    case 4: case 6: case 8: case 12: case 17: case 20: return true;
    default: return k71800Models.Contains(model);
  }
}

// The plain getter traces the number as read, the MaxMinDef getter the int.
inline constexpr OperationRow kBitRate{.node = kNode,
                                       .name = "BitRate",
                                       .command = "SOUR{0}:FUNC:PRBS:BRAT",
                                       .refused = kSingleChannelModels,
                                       .limitName = "bRate",
                                       .asRead = AsRead::Plain};
inline constexpr OperationRow kDataFormat{.node = kNode,
                                          .name = "DataFormat",
                                          .command = "SOUR{0}:FUNC:PRBS:DATA",
                                          .refused = kSingleChannelModels,
                                          .accepts = AcceptsSequenceType};
}  // namespace Morvane::Orvix::OutputChannelOutputFunctionPRBSRows
