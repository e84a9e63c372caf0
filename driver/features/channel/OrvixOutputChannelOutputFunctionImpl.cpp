#include "driver/features/channel/OrvixOutputChannelOutputFunctionImpl.h"

#include "driver/features/arb/OrvixOutputChannelOutputFunctionArbitraryWaveformImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputFunctionNoiseImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputFunctionPRBSImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputFunctionPulseImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputFunctionRampImpl.h"
#include "driver/features/channel/OrvixOutputChannelOutputFunctionSquareImpl.h"
#include "driver/features/channel/OutputChannelOutputFunctionRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionRows;

OrvixOutputChannelOutputFunctionImpl::~OrvixOutputChannelOutputFunctionImpl() = default;

// The children in this order (not the order of their accessors), each subtree complete before
// the next child: ArbitraryWaveform, PRBS, Pulse, Square, Noise, Ramp.
void OrvixOutputChannelOutputFunctionImpl::Initialize(bool flag) {
  AttachArbitraryWaveform(MakeChild<OrvixOutputChannelOutputFunctionArbitraryWaveformImpl>(flag));
  AttachPRBS(MakeChild<OrvixOutputChannelOutputFunctionPRBSImpl>(flag));
  AttachPulse(MakeChild<OrvixOutputChannelOutputFunctionPulseImpl>(flag));
  AttachSquare(MakeChild<OrvixOutputChannelOutputFunctionSquareImpl>(flag));
  AttachNoise(MakeChild<OrvixOutputChannelOutputFunctionNoiseImpl>(flag));
  AttachRamp(MakeChild<OrvixOutputChannelOutputFunctionRampImpl>(flag));
}

FunctionShape OrvixOutputChannelOutputFunctionImpl::GetFunction() { return Get<FunctionShape>(kFunction); }
void OrvixOutputChannelOutputFunctionImpl::SetFunction(FunctionShape value) { Set(kFunction, value); }

}  // namespace Morvane::Orvix
