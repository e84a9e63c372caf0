#pragma once

// Phase lock of a channel: phase, phase reference, channel synchronization, the instrument's
// angle unit and the unlock-error switch; parent of the phase-lock modulation node. Default
// getters outside simulation set the default first and so leave the instrument at it; no value
// is range-checked here.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelPhaseLockImpl final : public FeatureNode<OrvixOutputChannelPhaseLockImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelPhaseLockImpl() override;

  void Initialize(bool flag) override;

  ORVIX_FEATURE_PROP_LIM_DECL(Phase, double, double, const)
  void Reference() override;
  void SynchronizeChannels() override;
  ORVIX_FEATURE_PROP_DECL(PhaseUnit, AngleUnits, AngleUnits, mut)
  ORVIX_FEATURE_PROP_DECL(UnlockErrorEnabled, bool, bool, const)
};

}  // namespace Morvane::Orvix
