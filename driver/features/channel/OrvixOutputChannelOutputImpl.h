#pragma once

// The output stage of a channel: output switch, load (also infinity), mode, polarity, frequency
// and frequency mode; parent of sync, trigger output, voltage, list and couple.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputImpl final : public FeatureNode<OrvixOutputChannelOutputImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputImpl() override;

  void Initialize(bool flag) override;

  void SetLoadInfinity() override;
  void SetFrequency(double value) override;
  void SetFrequency(MaxMinDef value) override;
  double GetFrequency() const override;
  double GetFrequency(MaxMinDef value) override;
  void SetLoad(double value) override;
  void SetLoad(MaxMinDef value) override;
  double GetLoad() const override;
  double GetLoad(MaxMinDef value) override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  OutputMode GetMode() override;
  void SetMode(OutputMode value) override;
  OutputPolarity GetPolarity() override;
  void SetPolarity(OutputPolarity value) override;
  FreqMode GetFrequencyMode() override;
  void SetFrequencyMode(FreqMode value) override;
};

}  // namespace Morvane::Orvix
