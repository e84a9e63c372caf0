#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputSyncRows.h"

// The sync output of a channel: enable and source (shared by both channels), mode and polarity
// (the channel's own).

namespace Morvane::Orvix {

using namespace OutputChannelOutputSyncRows;

ORVIX_BIND(OrvixOutputChannelOutputSync, Enabled, kEnabled)

ORVIX_BIND(OrvixOutputChannelOutputSync, Source, kSource)

ORVIX_BIND(OrvixOutputChannelOutputSync, Mode, kMode)

ORVIX_BIND(OrvixOutputChannelOutputSync, Polarity, kPolarity)

}  // namespace Morvane::Orvix
