#include "driver/features/modulation/OrvixOutputChannelPhaseLockImpl.h"

#include "driver/features/modulation/OrvixOutputChannelPhaseLockModulationImpl.h"
#include "driver/features/modulation/OutputChannelPhaseLockRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelPhaseLockRows;

OrvixOutputChannelPhaseLockImpl::~OrvixOutputChannelPhaseLockImpl() = default;

// The one child; Modulation() hands out its handle for the node's whole life.
void OrvixOutputChannelPhaseLockImpl::Initialize(bool flag) {
  AttachModulation(MakeChild<OrvixOutputChannelPhaseLockModulationImpl>(flag));
}

ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelPhaseLockImpl, Phase, double, double, const, kPhase)
void OrvixOutputChannelPhaseLockImpl::Reference() { Act(kReference); }
void OrvixOutputChannelPhaseLockImpl::SynchronizeChannels() { Act(kSynchronizeChannels); }
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelPhaseLockImpl, PhaseUnit, AngleUnits, AngleUnits, mut, kPhaseUnit)
ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelPhaseLockImpl, UnlockErrorEnabled, bool, bool, const, kUnlockErrorEnabled)

}  // namespace Morvane::Orvix
