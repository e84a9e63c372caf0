#include "driver/features/arb/ArbNodes.h"

#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformSRateRows.h"

// The sample-rate coupling between the channels: on or off, offset or ratio, and which of the two
// applies. Refused on the single-channel models. No children.

namespace Morvane::Orvix {

using namespace SRateRows;
using Coupling = OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl;

ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCoupling, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCoupling, Offset, kOffset)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCoupling, Ratio, kRatio)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCoupling, Mode, kMode)

}  // namespace Morvane::Orvix
