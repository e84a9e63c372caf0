#pragma once

// The output channels of the driver: "OutputChannel1" and "OutputChannel2" on every model,
// reached by name (without regard to case) or by index.

#include <string>
#include <vector>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelCollectionImpl final : public FeatureNode<OrvixOutputChannelCollectionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelCollectionImpl() override;

  // Adds the two channels, each with its whole subtree.
  void Initialize(bool initialize) override;

  // Checks the name first, so a refused name builds nothing; then the channel node with the
  // next index, its handle and the collection entry.
  void AddOutputChannel(const std::string& name, bool dynamic, bool initialize) override;
  // A hook for further channel names; leaves `names` unchanged.
  void GetDynamicRepCapNames(const std::string& repCapName, std::vector<std::string>& names) override;
  // The traced public count; Size() is the untraced one.
  int GetCount() override;

  // The channel nodes by name (exact), for the tree's own use.
  [[nodiscard]] const std::map<std::string, std::shared_ptr<OrvixOutputChannelImplSuper>>& GetItemNodes() const {
    return itemNodes;
  }
};

}  // namespace Morvane::Orvix
