#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelBPSKRows.h"

// Binary phase-shift keying of a channel: internal rate, phase, on/off and source. Default
// getters outside simulation set the default first and so leave the instrument at it; no value
// is range-checked here.

namespace Morvane::Orvix {

using namespace OutputChannelBPSKRows;

ORVIX_BIND(OrvixOutputChannelBPSK, InternalRate, kInternalRate)
ORVIX_BIND(OrvixOutputChannelBPSK, Phase, kPhase)
ORVIX_BIND(OrvixOutputChannelBPSK, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelBPSK, Source, kSource)

}  // namespace Morvane::Orvix
