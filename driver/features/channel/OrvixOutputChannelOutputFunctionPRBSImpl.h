#pragma once

// The pseudo-random bit sequence of a channel: bit rate and sequence type; parent of the
// transition, which holds the edge time.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionPRBSImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionPRBSImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionPRBSImpl() override;

  void Initialize(bool flag) override;

  void SetBitRate(int value) override;
  void SetBitRate(MaxMinDef value) override;
  int GetBitRate() const override;
  int GetBitRate(MaxMinDef value) override;
  PRBSSequenceType GetDataFormat() override;
  void SetDataFormat(PRBSSequenceType value) override;
};

}  // namespace Morvane::Orvix
