#include "driver/features/modulation/ModulationNodes.h"

#include "driver/features/modulation/OutputChannelPhaseLockRows.h"

// Phase lock of a channel: phase, phase reference, channel synchronization, the instrument's
// angle unit and the unlock-error switch; parent of the phase-lock modulation node. Default
// getters outside simulation set the default first and so leave the instrument at it; no value
// is range-checked here.

namespace Morvane::Orvix {

using namespace OutputChannelPhaseLockRows;

// The one child; Modulation() hands out its handle for the node's whole life.
void OrvixOutputChannelPhaseLockImpl::Initialize(bool flag) {
  AttachModulation(MakeChild<OrvixOutputChannelPhaseLockModulationImpl>(flag));
}

ORVIX_BIND(OrvixOutputChannelPhaseLock, Phase, kPhase)
ORVIX_BIND(OrvixOutputChannelPhaseLock, Reference, kReference)
ORVIX_BIND(OrvixOutputChannelPhaseLock, SynchronizeChannels, kSynchronizeChannels)
ORVIX_BIND(OrvixOutputChannelPhaseLock, PhaseUnit, kPhaseUnit)
ORVIX_BIND(OrvixOutputChannelPhaseLock, UnlockErrorEnabled, kUnlockErrorEnabled)

}  // namespace Morvane::Orvix
