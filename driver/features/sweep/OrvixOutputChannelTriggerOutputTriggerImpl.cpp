#include "driver/features/sweep/OrvixOutputChannelTriggerOutputTriggerImpl.h"

namespace Morvane::Orvix {

OrvixOutputChannelTriggerOutputTriggerImpl::~OrvixOutputChannelTriggerOutputTriggerImpl() = default;

}  // namespace Morvane::Orvix
