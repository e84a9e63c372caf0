#pragma once

// The voltage limits of a channel: high and low limit and the limiting switch.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputVoltageLimitImpl final
    : public FeatureNode<OrvixOutputChannelOutputVoltageLimitImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputVoltageLimitImpl() override;

  void SetHigh(double value) override;
  void SetHigh(MaxMinDef value) override;
  double GetHigh() const override;
  double GetHigh(MaxMinDef value) override;
  void SetLow(double value) override;
  void SetLow(MaxMinDef value) override;
  double GetLow() const override;
  double GetLow(MaxMinDef value) override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
};

}  // namespace Morvane::Orvix
