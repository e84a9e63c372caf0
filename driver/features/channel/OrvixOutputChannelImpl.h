#pragma once

// One output channel ("OutputChannel1", "OutputChannel2"): its name and tracking state, and the
// parent of the channel's sixteen feature nodes.

#include <string>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelImpl final : public FeatureNode<OrvixOutputChannelImplSuper> {
 public:
  // (parent, session, name, index), as the generated base forwards them to RepCap.
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelImpl() override;

  void Initialize(bool flag) override;

  ChannelTracking GetTracking() override;
  void SetTracking(ChannelTracking value) override;
  std::string GetName() override;
};

}  // namespace Morvane::Orvix
