#pragma once

// The noise function of a channel: its bandwidth in hertz.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionNoiseImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionNoiseImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionNoiseImpl() override;

  void SetBandwidth(double value) override;
  void SetBandwidth(MaxMinDef value) override;
  double GetBandwidth() const override;
  double GetBandwidth(MaxMinDef value) override;
};

}  // namespace Morvane::Orvix
