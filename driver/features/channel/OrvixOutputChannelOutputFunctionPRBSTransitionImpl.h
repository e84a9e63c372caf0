#pragma once

// The transitions of a channel's pseudo-random bit sequence: one edge time for both edges.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionPRBSTransitionImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionPRBSTransitionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionPRBSTransitionImpl() override;

  void SetEdgeTime(const std::chrono::duration<double>& value) override;
  void SetEdgeTime(MaxMinDef value) override;
  std::chrono::duration<double> GetEdgeTime() override;
  std::chrono::duration<double> GetEdgeTime(MaxMinDef value) override;
};

}  // namespace Morvane::Orvix
