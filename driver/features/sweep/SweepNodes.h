#pragma once

// The nodes of a channel's sweep, burst, trigger and markers and the frequency coupling of the
// channels. Each class is its generated declarations (ORVIX_NODE_OVERRIDES), Initialize where it
// has children, and what else is particular to it; what the node does is said in its .cpp, what it
// sends in its rows file.

#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

// A channel's burst.
class ORVIX_API OrvixOutputChannelBurstImpl final : public FeatureNode<OrvixOutputChannelBurstImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelBurst)
};

// A channel's marker.
class ORVIX_API OrvixOutputChannelMarkerImpl final : public FeatureNode<OrvixOutputChannelMarkerImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelMarker)
};

// The frequency coupling of the channels.
class ORVIX_API OrvixOutputChannelOutputCoupleImpl final
    : public FeatureNode<OrvixOutputChannelOutputCoupleImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputCouple)
};

// The frequency range of a channel's sweep.
class ORVIX_API OrvixOutputChannelSweepFrequencyImpl final
    : public FeatureNode<OrvixOutputChannelSweepFrequencyImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelSweepFrequency)
};

// A channel's frequency sweep.
class ORVIX_API OrvixOutputChannelSweepImpl final : public FeatureNode<OrvixOutputChannelSweepImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelSweep)
};

// A channel's trigger.
class ORVIX_API OrvixOutputChannelTriggerImpl final : public FeatureNode<OrvixOutputChannelTriggerImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelTrigger)
};

// The channel trigger's view of the instrument's trigger output.
class ORVIX_API OrvixOutputChannelTriggerOutputTriggerImpl final
    : public FeatureNode<OrvixOutputChannelTriggerOutputTriggerImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelTriggerOutputTrigger)
};

}  // namespace Morvane::Orvix
