#pragma once

// Frequency-shift keying of a channel: hop frequency, internal rate, on/off and source. Default
// getters outside simulation set the default first and so leave the instrument at it; no value
// is range-checked here.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelFSKImpl final : public FeatureNode<OrvixOutputChannelFSKImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelFSKImpl() override;

  ORVIX_FEATURE_PROP_LIM_DECL(Frequency, double, double, const)
  ORVIX_FEATURE_PROP_LIM_DECL(InternalRate, double, double, const)
  ORVIX_FEATURE_PROP_DECL(Enabled, bool, bool, const)
  ORVIX_FEATURE_PROP_DECL(Source, ModulationSource, ModulationSource, mut)
};

}  // namespace Morvane::Orvix
