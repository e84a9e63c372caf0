#pragma once

// The dual arbitrary waveform corrections of a channel: balance (switch, gain ratio, offset) and
// skew (switch, time) between the two channels. Instrument-wide settings but for the balance
// offset, so a value set through one channel reads back through the other. No children.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl() override;

  void SetBalanceGain(double value) override;
  void SetBalanceGain(MaxMinDef value) override;
  double GetBalanceGain() const override;
  // Default: outside simulation the default is set first, so it stays set on the instrument.
  double GetBalanceGain(MaxMinDef value) override;
  void SetBalanceOffset(double value) override;
  void SetBalanceOffset(MaxMinDef value) override;
  double GetBalanceOffset() const override;
  double GetBalanceOffset(MaxMinDef value) override;
  void SetSkewTime(const std::chrono::duration<double>& value) override;
  void SetSkewTime(MaxMinDef value) override;
  std::chrono::duration<double> GetSkewTime() override;
  std::chrono::duration<double> GetSkewTime(MaxMinDef value) override;
  bool GetBalanceEnabled() const override;
  void SetBalanceEnabled(bool value) override;
  bool GetSkewEnabled() const override;
  void SetSkewEnabled(bool value) override;
};

}  // namespace Morvane::Orvix
