#include "driver/features/channel/OrvixOutputChannelImpl.h"

#include "driver/features/channel/OrvixOutputChannelApplyImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputFunctionImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputImpl.h"
#include "driver/features/channel/OutputChannelRows.h"
#include "driver/features/modulation/OrvixOutputChannelAMImpl.h"
#include "driver/features/modulation/OrvixOutputChannelBPSKImpl.h"
#include "driver/features/modulation/OrvixOutputChannelFMImpl.h"
#include "driver/features/modulation/OrvixOutputChannelFSKImpl.h"
#include "driver/features/modulation/OrvixOutputChannelPMImpl.h"
#include "driver/features/modulation/OrvixOutputChannelPWMImpl.h"
#include "driver/features/modulation/OrvixOutputChannelPhaseLockImpl.h"
#include "driver/features/modulation/OrvixOutputChannelPulseImpl.h"
#include "driver/features/modulation/OrvixOutputChannelSumModulationImpl.h"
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

ChannelTracking OrvixOutputChannelImpl::GetTracking() { return Get<ChannelTracking>(kTracking); }
void OrvixOutputChannelImpl::SetTracking(ChannelTracking value) { Set(kTracking, value); }

std::string OrvixOutputChannelImpl::GetName() {
  TraceCall(kNode, "GetName");
  return Returned("value", GetRCName(0));
}

}  // namespace Morvane::Orvix
