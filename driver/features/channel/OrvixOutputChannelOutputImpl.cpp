#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputRows.h"
#include "driver/features/sweep/SweepNodes.h"

// The output stage of a channel: output switch, load (also infinity), mode, polarity, frequency
// and frequency mode; parent of sync, trigger output, voltage, list and couple.

namespace Morvane::Orvix {

using namespace OutputChannelOutputRows;

// Children in this order, one line each as their nodes are built:
// sync, trigger, voltage, list, couple.
void OrvixOutputChannelOutputImpl::Initialize(bool flag) {
  AttachSync(MakeChild<OrvixOutputChannelOutputSyncImpl>(flag));
  AttachTrigger(MakeChild<OrvixOutputChannelOutputTriggerImpl>(flag));
  AttachVoltage(MakeChild<OrvixOutputChannelOutputVoltageImpl>(flag));
  AttachList(MakeChild<OrvixOutputChannelOutputListImpl>(flag));
  AttachCouple(MakeChild<OrvixOutputChannelOutputCoupleImpl>(flag));
}

ORVIX_BIND(OrvixOutputChannelOutput, SetLoadInfinity, kLoadInfinity)

ORVIX_BIND(OrvixOutputChannelOutput, Frequency, kFrequency)

ORVIX_BIND(OrvixOutputChannelOutput, Load, kLoad)

ORVIX_BIND(OrvixOutputChannelOutput, Enabled, kEnabled)

ORVIX_BIND(OrvixOutputChannelOutput, Mode, kMode)

ORVIX_BIND(OrvixOutputChannelOutput, Polarity, kPolarity)

ORVIX_BIND(OrvixOutputChannelOutput, FrequencyMode, kFrequencyMode)

}  // namespace Morvane::Orvix
