#pragma once

// The output stage's view of the instrument's trigger output (shared by both channels).

#include "driver/api/ImplSupers.h"
#include "driver/features/channel/TriggerOutputNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputTriggerImpl final
    : public TriggerOutputNode<OrvixOutputChannelOutputTriggerImplSuper, TriggerOutputRows::kOutputTrigger> {
 public:
  using TriggerOutputNode::TriggerOutputNode;
  ~OrvixOutputChannelOutputTriggerImpl() override;
};

}  // namespace Morvane::Orvix
