#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelFMRows.h"

// Frequency modulation of a channel: deviation, internal frequency, on/off, internal function and
// source. Default getters outside simulation set the default first and so leave the instrument
// at it; no value is range-checked here.

namespace Morvane::Orvix {

using namespace OutputChannelFMRows;

ORVIX_BIND(OrvixOutputChannelFM, Deviation, kDeviation)
ORVIX_BIND(OrvixOutputChannelFM, InternalFrequency, kInternalFrequency)
ORVIX_BIND(OrvixOutputChannelFM, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelFM, InternalFunction, kInternalFunction)
ORVIX_BIND(OrvixOutputChannelFM, Source, kSource)

}  // namespace Morvane::Orvix
