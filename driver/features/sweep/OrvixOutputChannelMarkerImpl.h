#pragma once

// A channel's marker: frequency, cycle, point and (single-channel models only) the on/off state.
// Nothing is range-checked or cached. A Default query of the cycle or frequency outside
// simulation sets the default first, so it leaves the instrument at the default.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelMarkerImpl final : public FeatureNode<OrvixOutputChannelMarkerImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelMarkerImpl() override;

  void SetCycle(double value) override;
  void SetCycle(MaxMinDef value) override;
  double GetCycle() const override;
  double GetCycle(MaxMinDef value) override;
  void SetFrequency(double value) override;
  void SetFrequency(MaxMinDef value) override;
  double GetFrequency() const override;
  double GetFrequency(MaxMinDef value) override;
  void SetPoint(int value) override;
  void SetPoint(MaxMinDef value) override;
  int GetPoint() const override;
  int GetPoint(MaxMinDef value) override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
};

}  // namespace Morvane::Orvix
