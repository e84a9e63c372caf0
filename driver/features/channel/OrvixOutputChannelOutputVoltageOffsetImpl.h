/*
 * Declares the channel node whose four DC offset accessors are each bound through ORVIX_BIND to
 * the kDCOffset row.
 */
#pragma once

// The DC offset of a channel, in volts.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputVoltageOffsetImpl final
    : public FeatureNode<OrvixOutputChannelOutputVoltageOffsetImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputVoltageOffsetImpl() override;

  void SetDCOffset(double value) override;
  // Default is refused here on the single-channel models, as the row's setDefault and getDefault
  // both say.
  void SetDCOffset(MaxMinDef value) override;
  double GetDCOffset() const override;
  double GetDCOffset(MaxMinDef value) override;
};

}  // namespace Morvane::Orvix
