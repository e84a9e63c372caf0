#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelPMRows.h"

// Phase modulation of a channel: deviation, internal frequency, on/off, internal function and
// source. Default getters outside simulation set the default first and so leave the instrument
// at it; no value is range-checked here.

namespace Morvane::Orvix {

using namespace OutputChannelPMRows;

ORVIX_BIND(OrvixOutputChannelPM, Deviation, kDeviation)
ORVIX_BIND(OrvixOutputChannelPM, InternalFrequency, kInternalFrequency)
ORVIX_BIND(OrvixOutputChannelPM, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelPM, InternalFunction, kInternalFunction)
ORVIX_BIND(OrvixOutputChannelPM, Source, kSource)

}  // namespace Morvane::Orvix
