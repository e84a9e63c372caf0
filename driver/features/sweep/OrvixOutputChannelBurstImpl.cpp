#include "driver/features/sweep/SweepNodes.h"

#include "driver/features/sweep/OutputChannelBurstRows.h"

// A channel's burst: state, mode, cycle count (or endless), internal period, start phase, gate
// polarity and the instrument-wide angle unit. Nothing is range-checked or cached. A Default
// query of the period or phase outside simulation sets the default first, so it leaves the
// instrument at the default.

namespace Morvane::Orvix {

using namespace OutputChannelBurstRows;

ORVIX_BIND(OrvixOutputChannelBurst, SetNumberOfCyclesInfinity, kSetNumberOfCyclesInfinity)
ORVIX_BIND(OrvixOutputChannelBurst, InternalPeriod, kInternalPeriod)
ORVIX_BIND(OrvixOutputChannelBurst, NumberOfCycles, kNumberOfCycles)
ORVIX_BIND(OrvixOutputChannelBurst, Phase, kPhase)
ORVIX_BIND(OrvixOutputChannelBurst, Enabled, kEnabled)
ORVIX_BIND(OrvixOutputChannelBurst, GatePolarity, kGatePolarity)
ORVIX_BIND(OrvixOutputChannelBurst, PhaseUnit, kPhaseUnit)
ORVIX_BIND(OrvixOutputChannelBurst, Mode, kMode)

}  // namespace Morvane::Orvix
