#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputVoltageRows.h"

// The voltage of a channel's output stage: amplitude, high and low level, auto-ranging (switch
// and one-shot), unit and coupling; parent of the voltage limit and the DC offset.

namespace Morvane::Orvix {

using namespace OutputChannelOutputVoltageRows;

// The limit subtree is complete before the offset node exists.
void OrvixOutputChannelOutputVoltageImpl::Initialize(bool flag) {
  AttachLimit(MakeChild<OrvixOutputChannelOutputVoltageLimitImpl>(flag));
  AttachOffset(MakeChild<OrvixOutputChannelOutputVoltageOffsetImpl>(flag));
}

ORVIX_BIND(OrvixOutputChannelOutputVoltage, AutoRangingOnce, kAutoRangingOnce)

ORVIX_BIND(OrvixOutputChannelOutputVoltage, Amplitude, kAmplitude)

ORVIX_BIND(OrvixOutputChannelOutputVoltage, High, kHigh)

ORVIX_BIND(OrvixOutputChannelOutputVoltage, Low, kLow)

ORVIX_BIND(OrvixOutputChannelOutputVoltage, AutoRangingEnabled, kAutoRangingEnabled)

ORVIX_BIND(OrvixOutputChannelOutputVoltage, Unit, kUnit)

ORVIX_BIND(OrvixOutputChannelOutputVoltage, CouplingEnabled, kCouplingEnabled)

}  // namespace Morvane::Orvix
