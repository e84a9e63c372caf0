#include "driver/features/channel/OrvixOutputChannelImpl.h"

#include "driver/features/channel/OrvixOutputChannelApplyImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputFunctionImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputImpl.h"
#include "driver/features/channel/OutputChannelRows.h"
#include "driver/features/sweep/OrvixOutputChannelBurstImpl.h"
#include "driver/features/sweep/OrvixOutputChannelMarkerImpl.h"
#include "driver/features/sweep/OrvixOutputChannelSweepImpl.h"
#include "driver/features/sweep/OrvixOutputChannelTriggerImpl.h"

namespace Morvane::Orvix {

using namespace OutputChannelRows;

OrvixOutputChannelImpl::~OrvixOutputChannelImpl() = default;

// The sixteen children in this order, each subtree complete before the next child; one line per
// child as its node is built: AM, Apply, BPSK, Burst, FM, FSK, Marker, Output, OutputFunction,
// PhaseLock, PM, PWM, SumModulation, Sweep, Trigger, Pulse.
void OrvixOutputChannelImpl::Initialize(bool flag) {
  // AM
  AttachApply(MakeChild<OrvixOutputChannelApplyImpl>(flag));
  // BPSK
  AttachBurst(MakeChild<OrvixOutputChannelBurstImpl>(flag));
  // FM
  // FSK
  AttachMarker(MakeChild<OrvixOutputChannelMarkerImpl>(flag));
  AttachOutput(MakeChild<OrvixOutputChannelOutputImpl>(flag));
  AttachOutputFunction(MakeChild<OrvixOutputChannelOutputFunctionImpl>(flag));
  // PhaseLock
  // PM
  // PWM
  // SumModulation
  AttachSweep(MakeChild<OrvixOutputChannelSweepImpl>(flag));
  AttachTrigger(MakeChild<OrvixOutputChannelTriggerImpl>(flag));
  // Pulse
}

ChannelTracking OrvixOutputChannelImpl::GetTracking() { return Get<ChannelTracking>(kTracking); }
void OrvixOutputChannelImpl::SetTracking(ChannelTracking value) { Set(kTracking, value); }

std::string OrvixOutputChannelImpl::GetName() {
  TraceCall(kNode, "GetName");
  return Returned("value", GetRCName(0));
}

}  // namespace Morvane::Orvix
