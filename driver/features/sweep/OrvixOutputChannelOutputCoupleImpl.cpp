#include "driver/features/sweep/SweepNodes.h"

#include <string>

#include "driver/features/sweep/OutputChannelOutputCoupleRows.h"

// The frequency coupling of the channels: state, mode (offset or ratio), offset and ratio.
// Nothing is range-checked or cached. Setting the offset to a limit also selects the offset mode,
// and a Default query of the offset outside simulation sets it first (mode included), so it
// leaves the instrument there.

namespace Morvane::Orvix {

using namespace OutputChannelOutputCoupleRows;

void OrvixOutputChannelOutputCoupleImpl::SetOffset(double value) { Set(kOffset, value); }
// A limit of the offset selects the offset mode first (a whole operation of its own).
void OrvixOutputChannelOutputCoupleImpl::SetOffset(MaxMinDef value) {
  const OperationName operation("Set", kOffset.name);
  TraceCall(kNode, operation, kOffset.limitName, value);
  const std::string model = Model();
  Gate(kOffset.refused, operation, model);
  SetMode(CoupleMode::Offset);
  auto io = StartCommand(CommandText(kOffset, model), false);
  AddArgument(*io, value);
  io->SendCommand();
  CheckStatus();
}
double OrvixOutputChannelOutputCoupleImpl::GetOffset() const { return Get<double>(kOffset); }
double OrvixOutputChannelOutputCoupleImpl::GetOffset(MaxMinDef value) {
  return GetLimit<double>(kOffset, value, [this] { SetOffset(MaxMinDef::Default); });
}
ORVIX_BIND(OrvixOutputChannelOutputCouple, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelOutputCouple, Ratio, kRatio)
ORVIX_BIND(OrvixOutputChannelOutputCouple, Mode, kMode)

}  // namespace Morvane::Orvix
