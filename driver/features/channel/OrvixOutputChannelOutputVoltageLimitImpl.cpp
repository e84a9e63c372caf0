#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputVoltageLimitRows.h"

// The voltage limits of a channel: high and low limit and the limiting switch.

namespace Morvane::Orvix {

using namespace OutputChannelOutputVoltageLimitRows;

ORVIX_BIND(OrvixOutputChannelOutputVoltageLimit, High, kHigh)

ORVIX_BIND(OrvixOutputChannelOutputVoltageLimit, Low, kLow)

ORVIX_BIND(OrvixOutputChannelOutputVoltageLimit, Enabled, kEnabled)

}  // namespace Morvane::Orvix
