#pragma once

// The pulse period of a single-channel model's output, in seconds. No value is range-checked
// here.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelPulseImpl final : public FeatureNode<OrvixOutputChannelPulseImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelPulseImpl() override;

  ORVIX_FEATURE_PROP_LIM_DECL(Period, std::chrono::duration<double>, const std::chrono::duration<double>&, mut)
};

}  // namespace Morvane::Orvix
