#include "driver/features/sweep/OrvixOutputChannelOutputCoupleImpl.h"

#include <string>

#include "driver/features/sweep/OutputChannelOutputCoupleRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputCoupleRows;

OrvixOutputChannelOutputCoupleImpl::~OrvixOutputChannelOutputCoupleImpl() = default;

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
bool OrvixOutputChannelOutputCoupleImpl::GetEnabled() const { return Get<bool>(kEnabled); }
void OrvixOutputChannelOutputCoupleImpl::SetEnabled(bool value) { Set(kEnabled, value); }
double OrvixOutputChannelOutputCoupleImpl::GetRatio() const { return Get<double>(kRatio); }
void OrvixOutputChannelOutputCoupleImpl::SetRatio(double value) { Set(kRatio, value); }
CoupleMode OrvixOutputChannelOutputCoupleImpl::GetMode() { return Get<CoupleMode>(kMode); }
void OrvixOutputChannelOutputCoupleImpl::SetMode(CoupleMode value) { Set(kMode, value); }

}  // namespace Morvane::Orvix
