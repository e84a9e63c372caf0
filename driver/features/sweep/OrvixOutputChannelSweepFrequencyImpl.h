#pragma once

// The frequency range of a channel's sweep: center, start, stop and span. Nothing is
// range-checked or cached. A Default query outside simulation sets the default first, so it
// leaves the instrument at the default.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelSweepFrequencyImpl final : public FeatureNode<OrvixOutputChannelSweepFrequencyImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelSweepFrequencyImpl() override;

  void SetCenter(double value) override;
  void SetCenter(MaxMinDef value) override;
  double GetCenter() const override;
  double GetCenter(MaxMinDef value) override;
  void SetStart(double value) override;
  void SetStart(MaxMinDef value) override;
  double GetStart() const override;
  double GetStart(MaxMinDef value) override;
  void SetStop(double value) override;
  void SetStop(MaxMinDef value) override;
  double GetStop() const override;
  double GetStop(MaxMinDef value) override;
  void SetSpan(double value) override;
  void SetSpan(MaxMinDef value) override;
  double GetSpan() const override;
  double GetSpan(MaxMinDef value) override;
};

}  // namespace Morvane::Orvix
