#pragma once

// The phase of a channel's phase-lock modulation (71800 series only; Default refused). No value
// is range-checked here.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelPhaseLockModulationImpl final
    : public FeatureNode<OrvixOutputChannelPhaseLockModulationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelPhaseLockModulationImpl() override;

  ORVIX_FEATURE_PROP_LIM_DECL(Phase, double, double, const)
};

}  // namespace Morvane::Orvix
