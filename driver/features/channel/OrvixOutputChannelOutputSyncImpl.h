#pragma once

// The sync output of a channel: enable and source (shared by both channels), mode and polarity
// (the channel's own).

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputSyncImpl final : public FeatureNode<OrvixOutputChannelOutputSyncImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputSyncImpl() override;

  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  SyncSource GetSource() override;
  void SetSource(SyncSource value) override;
  SyncMode GetMode() override;
  void SetMode(SyncMode value) override;
  SyncPolarity GetPolarity() override;
  void SetPolarity(SyncPolarity value) override;
};

}  // namespace Morvane::Orvix
