#include "driver/features/sweep/SweepNodes.h"

#include "driver/features/sweep/OutputChannelSweepRows.h"

// A channel's frequency sweep: state, spacing, sweep, hold and return times; parent of the
// sweep's frequency range. Nothing is range-checked or cached. A Default query outside
// simulation sets the default first, so it leaves the instrument at the default.

namespace Morvane::Orvix {

using namespace OutputChannelSweepRows;

void OrvixOutputChannelSweepImpl::Initialize(bool flag) {
  AttachFrequency(MakeChild<OrvixOutputChannelSweepFrequencyImpl>(flag));
}

ORVIX_BIND(OrvixOutputChannelSweep, HoldTime, kHoldTime)
ORVIX_BIND(OrvixOutputChannelSweep, ReturnTime, kReturnTime)
ORVIX_BIND(OrvixOutputChannelSweep, Time, kTime)
ORVIX_BIND(OrvixOutputChannelSweep, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelSweep, Spacing, kSpacing)

}  // namespace Morvane::Orvix
