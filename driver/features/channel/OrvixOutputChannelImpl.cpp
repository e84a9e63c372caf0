#include "driver/features/channel/OrvixOutputChannelImpl.h"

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

namespace Morvane::Orvix {

using namespace OutputChannelRows;

OrvixOutputChannelImpl::~OrvixOutputChannelImpl() = default;

// The sixteen children in this order, each subtree complete before the next child; one line per
// child as its node is built: AM, Apply, BPSK, Burst, FM, FSK, Marker, Output, OutputFunction,
// PhaseLock, PM, PWM, SumModulation, Sweep, Trigger, Pulse.
void OrvixOutputChannelImpl::Initialize(bool flag) {
  AttachAM(MakeChild<OrvixOutputChannelAMImpl>(flag));
  // Apply
  AttachBPSK(MakeChild<OrvixOutputChannelBPSKImpl>(flag));
  // Burst
  AttachFM(MakeChild<OrvixOutputChannelFMImpl>(flag));
  AttachFSK(MakeChild<OrvixOutputChannelFSKImpl>(flag));
  // Marker
  AttachOutput(MakeChild<OrvixOutputChannelOutputImpl>(flag));
  // OutputFunction
  AttachPhaseLock(MakeChild<OrvixOutputChannelPhaseLockImpl>(flag));
  AttachPM(MakeChild<OrvixOutputChannelPMImpl>(flag));
  AttachPWM(MakeChild<OrvixOutputChannelPWMImpl>(flag));
  AttachSumModulation(MakeChild<OrvixOutputChannelSumModulationImpl>(flag));
  // Sweep
  // Trigger
  AttachPulse(MakeChild<OrvixOutputChannelPulseImpl>(flag));
}

ChannelTracking OrvixOutputChannelImpl::GetTracking() { return Get<ChannelTracking>(kTracking); }
void OrvixOutputChannelImpl::SetTracking(ChannelTracking value) { Set(kTracking, value); }

std::string OrvixOutputChannelImpl::GetName() {
  TraceCall(kNode, "GetName");
  return Returned("value", GetRCName(0));
}

}  // namespace Morvane::Orvix
