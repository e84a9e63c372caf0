#pragma once

// The output function of a channel: the waveform shape it generates, and the parent of the
// nodes that hold the settings of the single shapes.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionImpl() override;

  void Initialize(bool flag) override;

  FunctionShape GetFunction() override;
  void SetFunction(FunctionShape value) override;
};

}  // namespace Morvane::Orvix
