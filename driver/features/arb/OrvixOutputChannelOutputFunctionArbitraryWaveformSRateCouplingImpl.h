#pragma once

// The sample-rate coupling between the channels: on or off, offset or ratio, and which of the two
// applies. Refused on the single-channel models. No children.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl() override;

  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  double GetOffset() const override;
  void SetOffset(double value) override;
  double GetRatio() const override;
  void SetRatio(double value) override;
  SRateCouplingMode GetMode() override;
  void SetMode(SRateCouplingMode value) override;
};

}  // namespace Morvane::Orvix
