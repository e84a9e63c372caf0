#include "driver/features/sweep/SweepNodes.h"

#include "driver/features/sweep/OutputChannelMarkerRows.h"

// A channel's marker: frequency, cycle, point and (single-channel models only) the on/off state.
// Nothing is range-checked or cached. A Default query of the cycle or frequency outside
// simulation sets the default first, so it leaves the instrument at the default.

namespace Morvane::Orvix {

using namespace OutputChannelMarkerRows;

ORVIX_BIND(OrvixOutputChannelMarker, Cycle, kCycle)
ORVIX_BIND(OrvixOutputChannelMarker, Frequency, kFrequency)
ORVIX_BIND(OrvixOutputChannelMarker, Point, kPoint)
ORVIX_BIND(OrvixOutputChannelMarker, Enabled, kEnabled)

}  // namespace Morvane::Orvix
