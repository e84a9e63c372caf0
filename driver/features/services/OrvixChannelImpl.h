#pragma once

// The driver-wide channel interface: fixed answers, no I/O. The output channels themselves are
// reached through the output channel collection.

#include <string>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixChannelImpl final : public FeatureNode<OrvixChannelImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixChannelImpl() override;

  // "" for every index, which is only traced.
  std::string GetName(int index) override;
  // Always 0.
  int GetCount() const override;
};

}  // namespace Morvane::Orvix
