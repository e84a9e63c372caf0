#include "driver/features/channel/OrvixOutputChannelOutputVoltageOffsetImpl.h"

#include "driver/features/channel/OutputChannelOutputVoltageOffsetRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputVoltageOffsetRows;

OrvixOutputChannelOutputVoltageOffsetImpl::~OrvixOutputChannelOutputVoltageOffsetImpl() = default;

void OrvixOutputChannelOutputVoltageOffsetImpl::SetDCOffset(double value) { Set(kDCOffset, value); }
void OrvixOutputChannelOutputVoltageOffsetImpl::SetDCOffset(MaxMinDef value) { SetLimit(kDCOffset, value); }
double OrvixOutputChannelOutputVoltageOffsetImpl::GetDCOffset() const { return Get<double>(kDCOffset); }
double OrvixOutputChannelOutputVoltageOffsetImpl::GetDCOffset(MaxMinDef value) {
  return GetLimit<double>(kDCOffset, value, [this] { SetDCOffset(MaxMinDef::Default); });
}

}  // namespace Morvane::Orvix
