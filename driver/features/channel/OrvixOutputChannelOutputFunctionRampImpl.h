/*
 * Declares the ramp node, whose one property, symmetry, is a plain double set by number or by
 * MaxMinDef and read either way; ORVIX_BIND in the source file supplies the four bodies.
 */
#pragma once

// The ramp of a channel: its symmetry in percent.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionRampImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionRampImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionRampImpl() override;

  void SetSymmetry(double value) override;
  void SetSymmetry(MaxMinDef value) override;
  double GetSymmetry() const override;
  double GetSymmetry(MaxMinDef value) override;
};

}  // namespace Morvane::Orvix
