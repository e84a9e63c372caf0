#include "driver/features/channel/OrvixOutputChannelOutputTriggerImpl.h"

namespace Morvane::Orvix {

OrvixOutputChannelOutputTriggerImpl::~OrvixOutputChannelOutputTriggerImpl() = default;

}  // namespace Morvane::Orvix
