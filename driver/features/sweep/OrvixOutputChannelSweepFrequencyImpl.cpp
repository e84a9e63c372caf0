#include "driver/features/sweep/SweepNodes.h"

#include "driver/features/sweep/OutputChannelSweepFrequencyRows.h"

// The frequency range of a channel's sweep: center, start, stop and span. Nothing is
// range-checked or cached. A Default query outside simulation sets the default first, so it
// leaves the instrument at the default.

namespace Morvane::Orvix {

using namespace OutputChannelSweepFrequencyRows;

ORVIX_BIND(OrvixOutputChannelSweepFrequency, Center, kCenter)
ORVIX_BIND(OrvixOutputChannelSweepFrequency, Start, kStart)
ORVIX_BIND(OrvixOutputChannelSweepFrequency, Stop, kStop)
ORVIX_BIND(OrvixOutputChannelSweepFrequency, Span, kSpan)

}  // namespace Morvane::Orvix
