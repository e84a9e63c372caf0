#pragma once

// The sample rate of a channel's arbitrary waveform, and the parent of the sample-rate coupling
// between the channels. Every operation of both nodes is refused on the single-channel models;
// the nodes are built on every model all the same.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/arb/OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImpl() override;

  // Creates the coupling node.
  void Initialize(bool flag) override;

  void SetSamplingRate(double value) override;
  void SetSamplingRate(MaxMinDef value) override;
  double GetSamplingRate() const override;
  // Default: outside simulation the default is set first, so it stays set on the instrument.
  double GetSamplingRate(MaxMinDef value) override;
};

}  // namespace Morvane::Orvix
