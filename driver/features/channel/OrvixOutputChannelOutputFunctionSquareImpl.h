#pragma once

// The square wave of a channel: its duty cycle in percent and its period.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionSquareImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionSquareImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionSquareImpl() override;

  void SetDutyCycle(double value) override;
  void SetDutyCycle(MaxMinDef value) override;
  double GetDutyCycle() const override;
  double GetDutyCycle(MaxMinDef value) override;
  void SetPeriod(const std::chrono::duration<double>& value) override;
  void SetPeriod(MaxMinDef value) override;
  std::chrono::duration<double> GetPeriod() override;
  std::chrono::duration<double> GetPeriod(MaxMinDef value) override;
};

}  // namespace Morvane::Orvix
