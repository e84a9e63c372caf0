#pragma once

// The pulse of a channel: duty cycle, period, width and which of width or duty cycle
// holds when the period changes; parent of the pulse transition.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionPulseImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionPulseImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionPulseImpl() override;

  void Initialize(bool flag) override;

  void SetDutyCycle(double value) override;
  void SetDutyCycle(MaxMinDef value) override;
  double GetDutyCycle() const override;
  double GetDutyCycle(MaxMinDef value) override;
  void SetPeriod(const std::chrono::duration<double>& value) override;
  void SetPeriod(MaxMinDef value) override;
  std::chrono::duration<double> GetPeriod() override;
  std::chrono::duration<double> GetPeriod(MaxMinDef value) override;
  void SetWidth(const std::chrono::duration<double>& value) override;
  void SetWidth(MaxMinDef value) override;
  std::chrono::duration<double> GetWidth() override;
  std::chrono::duration<double> GetWidth(MaxMinDef value) override;
  PulseHold GetHold() override;
  void SetHold(PulseHold value) override;
};

}  // namespace Morvane::Orvix
