#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelFSKRows.h"

// Frequency-shift keying of a channel: hop frequency, internal rate, on/off and source. Default
// getters outside simulation set the default first and so leave the instrument at it; no value
// is range-checked here.

namespace Morvane::Orvix {

using namespace OutputChannelFSKRows;

ORVIX_BIND(OrvixOutputChannelFSK, Frequency, kFrequency)
ORVIX_BIND(OrvixOutputChannelFSK, InternalRate, kInternalRate)
ORVIX_BIND(OrvixOutputChannelFSK, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelFSK, Source, kSource)

}  // namespace Morvane::Orvix
