#pragma once

// The nodes of a channel's modulation and phase lock. Each class is its generated declarations
// (ORVIX_NODE_OVERRIDES), Initialize where it has children, and what else is particular to it; what
// the node does is said in its .cpp, what it sends in its rows file.

#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

// Amplitude modulation of a channel.
class ORVIX_API OrvixOutputChannelAMImpl final : public FeatureNode<OrvixOutputChannelAMImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelAM)
};

// Binary phase-shift keying of a channel.
class ORVIX_API OrvixOutputChannelBPSKImpl final : public FeatureNode<OrvixOutputChannelBPSKImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelBPSK)
};

// Frequency modulation of a channel.
class ORVIX_API OrvixOutputChannelFMImpl final : public FeatureNode<OrvixOutputChannelFMImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelFM)
};

// Frequency-shift keying of a channel.
class ORVIX_API OrvixOutputChannelFSKImpl final : public FeatureNode<OrvixOutputChannelFSKImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelFSK)
};

// Phase modulation of a channel.
class ORVIX_API OrvixOutputChannelPMImpl final : public FeatureNode<OrvixOutputChannelPMImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelPM)
};

// Pulse-width modulation of a channel.
class ORVIX_API OrvixOutputChannelPWMImpl final : public FeatureNode<OrvixOutputChannelPWMImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelPWM)
};

// Phase lock of a channel.
class ORVIX_API OrvixOutputChannelPhaseLockImpl final : public FeatureNode<OrvixOutputChannelPhaseLockImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelPhaseLock)
};

// The phase of a channel's phase-lock modulation (71800 series only).
class ORVIX_API OrvixOutputChannelPhaseLockModulationImpl final
    : public FeatureNode<OrvixOutputChannelPhaseLockModulationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelPhaseLockModulation)
};

// The pulse period of a single-channel model's output, in seconds.
class ORVIX_API OrvixOutputChannelPulseImpl final : public FeatureNode<OrvixOutputChannelPulseImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelPulse)
};

// Sum modulation of a channel.
class ORVIX_API OrvixOutputChannelSumModulationImpl final
    : public FeatureNode<OrvixOutputChannelSumModulationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelSumModulation)

 private:
  // A setter that needs the internal source: trace, gate, the row's value rule, the switch,
  // then its own command and status check.
  template <class V>
  void SetWithInternalSource(const OperationRow& row, const char* argumentName, V value);
};

}  // namespace Morvane::Orvix
