#include "driver/features/arb/ArbNodes.h"

#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformSRateRows.h"

// The sample rate of a channel's arbitrary waveform, and the parent of the sample-rate coupling
// between the channels. Every operation of both nodes is refused on the single-channel models;
// the nodes are built on every model all the same.

namespace Morvane::Orvix {

using namespace SRateRows;
using SRate = OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImpl;

// Creates the coupling node.
void SRate::Initialize(bool flag) {
  AttachCoupling(MakeChild<OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl>(flag));
}

// Default: outside simulation the default is set first, so it stays set on the instrument.
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformSRate, SamplingRate, kSamplingRate)

}  // namespace Morvane::Orvix
