#include "driver/features/channel/OrvixOutputChannelImpl.h"

#include "driver/features/channel/OrvixOutputChannelOutputImpl.h"
#include "driver/features/channel/OutputChannelRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelRows;

OrvixOutputChannelImpl::~OrvixOutputChannelImpl() = default;

// The sixteen children in this order, each subtree complete before the next child; one line per
// child as its node is built: AM, Apply, BPSK, Burst, FM, FSK, Marker, Output, OutputFunction,
// PhaseLock, PM, PWM, SumModulation, Sweep, Trigger, Pulse.
void OrvixOutputChannelImpl::Initialize(bool flag) {
  // AM
  // Apply
  // BPSK
  // Burst
  // FM
  // FSK
  // Marker
  AttachOutput(MakeChild<OrvixOutputChannelOutputImpl>(flag));
  // OutputFunction
  // PhaseLock
  // PM
  // PWM
  // SumModulation
  // Sweep
  // Trigger
  // Pulse
}

ChannelTracking OrvixOutputChannelImpl::GetTracking() { return Get<ChannelTracking>(kTracking); }
void OrvixOutputChannelImpl::SetTracking(ChannelTracking value) { Set(kTracking, value); }

std::string OrvixOutputChannelImpl::GetName() {
  TraceCall(kNode, "GetName");
  return Returned("value", GetRCName(0));
}

}  // namespace Morvane::Orvix
