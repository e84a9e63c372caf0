#pragma once

// A channel's burst: state, mode, cycle count (or endless), internal period, start phase, gate
// polarity and the instrument-wide angle unit. Nothing is range-checked or cached. A Default
// query of the period or phase outside simulation sets the default first, so it leaves the
// instrument at the default.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelBurstImpl final : public FeatureNode<OrvixOutputChannelBurstImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelBurstImpl() override;

  void SetNumberOfCyclesInfinity() override;
  void SetInternalPeriod(const std::chrono::duration<double>& value) override;
  void SetInternalPeriod(MaxMinDef value) override;
  std::chrono::duration<double> GetInternalPeriod() override;
  std::chrono::duration<double> GetInternalPeriod(MaxMinDef value) override;
  void SetNumberOfCycles(double value) override;
  void SetNumberOfCycles(MaxMinDef value) override;
  double GetNumberOfCycles() const override;
  double GetNumberOfCycles(MaxMinDef value) override;
  void SetPhase(double value) override;
  void SetPhase(MaxMinDef value) override;
  double GetPhase() const override;
  double GetPhase(MaxMinDef value) override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  BurstGatePolarity GetGatePolarity() override;
  void SetGatePolarity(BurstGatePolarity value) override;
  AngleUnits GetPhaseUnit() override;
  void SetPhaseUnit(AngleUnits value) override;
  BurstMode GetMode() override;
  void SetMode(BurstMode value) override;
};

}  // namespace Morvane::Orvix
