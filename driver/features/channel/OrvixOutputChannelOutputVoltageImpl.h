#pragma once

// The voltage of a channel's output stage: amplitude, high and low level, auto-ranging (switch
// and one-shot), unit and coupling; parent of the voltage limit and the DC offset.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputVoltageImpl final : public FeatureNode<OrvixOutputChannelOutputVoltageImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputVoltageImpl() override;

  void Initialize(bool flag) override;

  void AutoRangingOnce() override;
  void SetAmplitude(double value) override;
  void SetAmplitude(MaxMinDef value) override;
  double GetAmplitude() const override;
  double GetAmplitude(MaxMinDef value) override;
  void SetHigh(double value) override;
  void SetHigh(MaxMinDef value) override;
  double GetHigh() const override;
  double GetHigh(MaxMinDef value) override;
  void SetLow(double value) override;
  void SetLow(MaxMinDef value) override;
  double GetLow() const override;
  double GetLow(MaxMinDef value) override;
  bool GetAutoRangingEnabled() const override;
  void SetAutoRangingEnabled(bool value) override;
  VoltageUnits GetUnit() override;
  void SetUnit(VoltageUnits value) override;
  bool GetCouplingEnabled() const override;
  void SetCouplingEnabled(bool value) override;
};

}  // namespace Morvane::Orvix
