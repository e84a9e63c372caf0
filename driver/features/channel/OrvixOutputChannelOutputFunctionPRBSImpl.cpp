#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputFunctionPRBSRows.h"

// The pseudo-random bit sequence of a channel: bit rate and sequence type; parent of the
// transition, which holds the edge time.

namespace Morvane::Orvix {

using namespace OutputChannelOutputFunctionPRBSRows;

void OrvixOutputChannelOutputFunctionPRBSImpl::Initialize(bool flag) {
  AttachTransition(MakeChild<OrvixOutputChannelOutputFunctionPRBSTransitionImpl>(flag));
}

ORVIX_BIND(OrvixOutputChannelOutputFunctionPRBS, BitRate, kBitRate)

ORVIX_BIND(OrvixOutputChannelOutputFunctionPRBS, DataFormat, kDataFormat)

}  // namespace Morvane::Orvix
