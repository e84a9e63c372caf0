#pragma once

// The frequency coupling of the channels: state, mode (offset or ratio), offset and ratio.
// Nothing is range-checked or cached. Setting the offset to a limit also selects the offset mode,
// and a Default query of the offset outside simulation sets it first (mode included), so it
// leaves the instrument there.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputCoupleImpl final : public FeatureNode<OrvixOutputChannelOutputCoupleImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputCoupleImpl() override;

  void SetOffset(double value) override;
  void SetOffset(MaxMinDef value) override;
  double GetOffset() const override;
  double GetOffset(MaxMinDef value) override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  double GetRatio() const override;
  void SetRatio(double value) override;
  CoupleMode GetMode() override;
  void SetMode(CoupleMode value) override;
};

}  // namespace Morvane::Orvix
