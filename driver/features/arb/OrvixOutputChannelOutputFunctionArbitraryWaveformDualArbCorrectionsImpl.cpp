#include "driver/features/arb/ArbNodes.h"

#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsRows.h"

// The dual arbitrary waveform corrections of a channel: balance (switch, gain ratio, offset) and
// skew (switch, time) between the two channels. Instrument-wide settings but for the balance
// offset, so a value set through one channel reads back through the other. No children.

namespace Morvane::Orvix {

using namespace DualArbCorrectionsRows;
using Corrections = OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl;
using Seconds = std::chrono::duration<double>;

// Default: outside simulation the default is set first, so it stays set on the instrument.
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrections, BalanceGain, kBalanceGain)

ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrections, BalanceOffset, kBalanceOffset)

ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrections, SkewTime, kSkewTime)

ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrections, BalanceEnabled, kBalanceEnabled)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrections, SkewEnabled, kSkewEnabled)

}  // namespace Morvane::Orvix
