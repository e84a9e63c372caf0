#pragma once

// A channel's trigger: firing, arming and aborting, continuous initiation, count, delay, level,
// slope, source and timer; parent of the channel's view of the trigger output. Nothing is
// range-checked or cached. Setting a timer period also selects the timer as trigger source, and a
// Default query of count, delay or timer outside simulation sets the default first, so it leaves
// the instrument at the default.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelTriggerImpl final : public FeatureNode<OrvixOutputChannelTriggerImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelTriggerImpl() override;

  void Initialize(bool flag) override;

  void Trigger() override;
  void Abort() override;
  void Initiate() override;
  void SoftwareTrigger() override;
  void SetLevel(double value) override;
  void SetLevel(MaxMinDef value) override;
  double GetLevel() const override;
  double GetLevel(MaxMinDef value) override;
  void SetCount(int value) override;
  void SetCount(MaxMinDef value) override;
  int GetCount() const override;
  int GetCount(MaxMinDef value) override;
  void SetDelay(const std::chrono::duration<double>& value) override;
  void SetDelay(MaxMinDef value) override;
  std::chrono::duration<double> GetDelay() override;
  std::chrono::duration<double> GetDelay(MaxMinDef value) override;
  void SetTimer(const std::chrono::duration<double>& value) override;
  void SetTimer(MaxMinDef value) override;
  std::chrono::duration<double> GetTimer() override;
  std::chrono::duration<double> GetTimer(MaxMinDef value) override;
  void InitiateAll() override;
  bool GetInitiateContinuousEnabled() const override;
  void SetInitiateContinuousEnabled(bool value) override;
  TriggerSlope GetSlope() override;
  void SetSlope(TriggerSlope value) override;
  TriggerSource GetSource() override;
  void SetSource(TriggerSource value) override;
  void SetInitiateContinuousAllEnabled(bool value) override;
};

}  // namespace Morvane::Orvix
