#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelPWMRows.h"

// Pulse-width modulation of a channel: width deviation (seconds), duty-cycle deviation, internal
// frequency, on/off, internal function and source. Default getters outside simulation set the
// default first and so leave the instrument at it; no value is range-checked here.

namespace Morvane::Orvix {

using namespace OutputChannelPWMRows;

ORVIX_BIND(OrvixOutputChannelPWM, Deviation, kDeviation)
ORVIX_BIND(OrvixOutputChannelPWM, DeviationDutyCycle, kDeviationDutyCycle)
ORVIX_BIND(OrvixOutputChannelPWM, InternalFrequency, kInternalFrequency)
ORVIX_BIND(OrvixOutputChannelPWM, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelPWM, InternalFunction, kInternalFunction)
ORVIX_BIND(OrvixOutputChannelPWM, Source, kSource)

}  // namespace Morvane::Orvix
