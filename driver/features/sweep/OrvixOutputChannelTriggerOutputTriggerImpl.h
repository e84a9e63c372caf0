#pragma once

// The channel trigger's view of the instrument's trigger output (shared by both channels and
// with the output stage's trigger).

#include "driver/api/ImplSupers.h"
#include "driver/features/channel/TriggerOutputNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelTriggerOutputTriggerImpl final
    : public TriggerOutputNode<OrvixOutputChannelTriggerOutputTriggerImplSuper,
                               TriggerOutputRows::kChannelTriggerOutput> {
 public:
  using TriggerOutputNode::TriggerOutputNode;
  ~OrvixOutputChannelTriggerOutputTriggerImpl() override;
};

}  // namespace Morvane::Orvix
