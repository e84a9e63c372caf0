#pragma once

// The row of the output function node: the shape a channel generates. No model lacks the
// operations; some shapes exist only on some models.

#include <cstdint>
#include <string>

#include "driver/api/Enumerations.h"
#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelOutputFunctionRows {

inline constexpr const char* kNode = "OutputChannelOutputFunction";

// User only on the single-channel models; Arbitrary, Triangle and PRBS everywhere else; every
// other value on every model (a value without keyword fails later, in the keyword lookup).
inline bool AcceptsShape(std::int64_t value, const std::string& model) {
  const bool singleChannel = kSingleChannelModels.Contains(model);
  switch (static_cast<FunctionShape>(value)) {
    case FunctionShape::User: return singleChannel;
    case FunctionShape::Arbitrary:
    case FunctionShape::Triangle:
    case FunctionShape::PRBS: return !singleChannel;
    default: return true;
  }
}

inline constexpr OperationRow kFunction{
    .node = kNode, .name = "Function", .command = "SOUR{0}:FUNC", .bare = "FUNC", .accepts = AcceptsShape};

}  // namespace Morvane::Orvix::OutputChannelOutputFunctionRows
