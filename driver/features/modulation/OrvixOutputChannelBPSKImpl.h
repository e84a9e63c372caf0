#pragma once

// Binary phase-shift keying of a channel: internal rate, phase, on/off and source. Default
// getters outside simulation set the default first and so leave the instrument at it; no value
// is range-checked here.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelBPSKImpl final : public FeatureNode<OrvixOutputChannelBPSKImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelBPSKImpl() override;

  ORVIX_FEATURE_PROP_LIM_DECL(InternalRate, double, double, const)
  ORVIX_FEATURE_PROP_LIM_DECL(Phase, double, double, const)
  ORVIX_FEATURE_PROP_DECL(Enabled, bool, bool, const)
  ORVIX_FEATURE_PROP_DECL(Source, ModulationSource, ModulationSource, mut)
};

}  // namespace Morvane::Orvix
