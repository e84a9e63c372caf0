#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelAMRows.h"

// Amplitude modulation of a channel: internal frequency, depth, DSSC switch, on/off, internal
// function and source. Default getters outside simulation set the default first and so leave
// the instrument at it; no value is range-checked here, the instrument judges them.

namespace Morvane::Orvix {

using namespace OutputChannelAMRows;

ORVIX_BIND(OrvixOutputChannelAM, InternalFrequency, kInternalFrequency)
ORVIX_BIND(OrvixOutputChannelAM, Depth, kDepth)
ORVIX_BIND(OrvixOutputChannelAM, DSSCEnabled, kDSSCEnabled)
ORVIX_BIND(OrvixOutputChannelAM, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelAM, InternalFunction, kInternalFunction)
ORVIX_BIND(OrvixOutputChannelAM, Source, kSource)

}  // namespace Morvane::Orvix
