#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelRows.h"
#include "driver/features/modulation/ModulationNodes.h"
#include "driver/features/sweep/SweepNodes.h"

// One output channel ("OutputChannel1", "OutputChannel2"): its name and tracking state, and the
// parent of the channel's sixteen feature nodes.

namespace Morvane::Orvix {

using namespace OutputChannelRows;

// The sixteen children in this order, each subtree complete before the next child; one line per
// child as its node is built: AM, Apply, BPSK, Burst, FM, FSK, Marker, Output, OutputFunction,
// PhaseLock, PM, PWM, SumModulation, Sweep, Trigger, Pulse.
void OrvixOutputChannelImpl::Initialize(bool flag) {
  AttachAM(MakeChild<OrvixOutputChannelAMImpl>(flag));
  AttachApply(MakeChild<OrvixOutputChannelApplyImpl>(flag));
  AttachBPSK(MakeChild<OrvixOutputChannelBPSKImpl>(flag));
  AttachBurst(MakeChild<OrvixOutputChannelBurstImpl>(flag));
  AttachFM(MakeChild<OrvixOutputChannelFMImpl>(flag));
  AttachFSK(MakeChild<OrvixOutputChannelFSKImpl>(flag));
  AttachMarker(MakeChild<OrvixOutputChannelMarkerImpl>(flag));
  AttachOutput(MakeChild<OrvixOutputChannelOutputImpl>(flag));
  AttachOutputFunction(MakeChild<OrvixOutputChannelOutputFunctionImpl>(flag));
  AttachPhaseLock(MakeChild<OrvixOutputChannelPhaseLockImpl>(flag));
  AttachPM(MakeChild<OrvixOutputChannelPMImpl>(flag));
  AttachPWM(MakeChild<OrvixOutputChannelPWMImpl>(flag));
  AttachSumModulation(MakeChild<OrvixOutputChannelSumModulationImpl>(flag));
  AttachSweep(MakeChild<OrvixOutputChannelSweepImpl>(flag));
  AttachTrigger(MakeChild<OrvixOutputChannelTriggerImpl>(flag));
  AttachPulse(MakeChild<OrvixOutputChannelPulseImpl>(flag));
}

ORVIX_BIND(OrvixOutputChannel, Tracking, kTracking)

std::string OrvixOutputChannelImpl::GetName() {
  TraceCall(kNode, "GetName");
  return Returned("value", GetRCName(0));
}

}  // namespace Morvane::Orvix
