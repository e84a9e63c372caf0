#pragma once

// A channel's frequency sweep: state, spacing, sweep, hold and return times; parent of the
// sweep's frequency range. Nothing is range-checked or cached. A Default query outside
// simulation sets the default first, so it leaves the instrument at the default.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelSweepImpl final : public FeatureNode<OrvixOutputChannelSweepImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelSweepImpl() override;

  void Initialize(bool flag) override;

  std::chrono::duration<double> GetHoldTime() override;
  std::chrono::duration<double> GetHoldTime(MaxMinDef value) override;
  void SetHoldTime(const std::chrono::duration<double>& value) override;
  void SetHoldTime(MaxMinDef value) override;
  void SetReturnTime(const std::chrono::duration<double>& value) override;
  void SetReturnTime(MaxMinDef value) override;
  std::chrono::duration<double> GetReturnTime() override;
  std::chrono::duration<double> GetReturnTime(MaxMinDef value) override;
  void SetTime(const std::chrono::duration<double>& value) override;
  void SetTime(MaxMinDef value) override;
  std::chrono::duration<double> GetTime() override;
  std::chrono::duration<double> GetTime(MaxMinDef value) override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  SweepSpacing GetSpacing() override;
  void SetSpacing(SweepSpacing value) override;
};

}  // namespace Morvane::Orvix
