#pragma once

// The nodes of the channel collection, a channel, its output stage, its output function and apply.
// Each class is its generated declarations (ORVIX_NODE_OVERRIDES), Initialize where it has
// children, and what else is particular to it; what the node does is said in its .cpp, what it
// sends in its rows file.

#include <array>
#include <string>
#include <chrono>
#include <vector>

#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

// One output channel ("OutputChannel1", "OutputChannel2").
class ORVIX_API OrvixOutputChannelImpl final : public FeatureNode<OrvixOutputChannelImplSuper> {
 public:
  // (parent, session, name, index), as the generated base forwards them to RepCap.
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannel)
};

// The output function of a channel.
class ORVIX_API OrvixOutputChannelOutputFunctionImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunction)
};

// The noise function of a channel.
class ORVIX_API OrvixOutputChannelOutputFunctionNoiseImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionNoiseImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionNoise)
};

// The pseudo-random bit sequence of a channel.
class ORVIX_API OrvixOutputChannelOutputFunctionPRBSImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionPRBSImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionPRBS)
};

// The transitions of a channel's pseudo-random bit sequence.
class ORVIX_API OrvixOutputChannelOutputFunctionPRBSTransitionImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionPRBSTransitionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionPRBSTransition)
};

// The pulse of a channel.
class ORVIX_API OrvixOutputChannelOutputFunctionPulseImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionPulseImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionPulse)
};

// The edge times of a channel's pulse.
class ORVIX_API OrvixOutputChannelOutputFunctionPulseTransitionImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionPulseTransitionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionPulseTransition)
};

// The ramp of a channel.
class ORVIX_API OrvixOutputChannelOutputFunctionRampImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionRampImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionRamp)
};

// The square wave of a channel.
class ORVIX_API OrvixOutputChannelOutputFunctionSquareImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionSquareImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionSquare)
};

// The output stage of a channel.
class ORVIX_API OrvixOutputChannelOutputImpl final : public FeatureNode<OrvixOutputChannelOutputImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutput)
};

// The sync output of a channel.
class ORVIX_API OrvixOutputChannelOutputSyncImpl final : public FeatureNode<OrvixOutputChannelOutputSyncImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputSync)
};

// The output stage's view of the instrument's trigger output (shared by both channels).
class ORVIX_API OrvixOutputChannelOutputTriggerImpl final
    : public FeatureNode<OrvixOutputChannelOutputTriggerImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputTrigger)
};

// The voltage of a channel's output stage.
class ORVIX_API OrvixOutputChannelOutputVoltageImpl final
    : public FeatureNode<OrvixOutputChannelOutputVoltageImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputVoltage)
};

// The voltage limits of a channel.
class ORVIX_API OrvixOutputChannelOutputVoltageLimitImpl final
    : public FeatureNode<OrvixOutputChannelOutputVoltageLimitImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputVoltageLimit)
};

// The DC offset of a channel, in volts.
class ORVIX_API OrvixOutputChannelOutputVoltageOffsetImpl final
    : public FeatureNode<OrvixOutputChannelOutputVoltageOffsetImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputVoltageOffset)
};

namespace OutputChannelApplyRows {
struct ApplyRow;
}

// Apply.
class ORVIX_API OrvixOutputChannelApplyImpl final : public FeatureNode<OrvixOutputChannelApplyImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelApply)

 private:
  // One apply setter: trace, gate, the header with "DEF" in the row's leading places and the
  // numbers in the others, write, status check. The places "DEF" fills are not read.
  void Apply(const OutputChannelApplyRows::ApplyRow& row, const std::array<double, 3>& values);
};

// A channel's frequency list.
class ORVIX_API OrvixOutputChannelOutputListImpl final : public FeatureNode<OrvixOutputChannelOutputListImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputList)

 private:
  template <class List>
  void WriteList(const List& frequencyList);
  template <class List>
  void ReadList(List& frequencyList);
};

// The output channels of the driver.
class ORVIX_API OrvixOutputChannelCollectionImpl final : public FeatureNode<OrvixOutputChannelCollectionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  // Adds the two channels, each with its whole subtree.
  void Initialize(bool initialize) override;

  ORVIX_NODE_OVERRIDES(OrvixOutputChannelCollection)
  // The traced public count, which the table leaves to the collection interface; Size() is the
  // untraced one.
  int GetCount() override;

  // The channel nodes by name (exact), for the tree's own use.
  [[nodiscard]] const std::map<std::string, std::shared_ptr<OrvixOutputChannelImplSuper>>& GetItemNodes() const {
    return itemNodes;
  }
};

}  // namespace Morvane::Orvix
