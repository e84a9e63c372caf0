#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/arb/ArbNodes.h"
#include "driver/features/channel/OutputChannelOutputFunctionRows.h"

// The output function of a channel: the waveform shape it generates, and the parent of the
// nodes that hold the settings of the single shapes.

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionRows;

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

ORVIX_BIND(OrvixOutputChannelOutputFunction, Function, kFunction)

}  // namespace Morvane::Orvix
