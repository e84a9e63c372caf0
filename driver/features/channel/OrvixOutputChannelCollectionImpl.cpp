#include "driver/features/channel/ChannelNodes.h"

// The output channels of the driver: "OutputChannel1" and "OutputChannel2" on every model,
// reached by name (without regard to case) or by index.

namespace Morvane::Orvix {

// No model is consulted: the single-channel models get two channels as well.
void OrvixOutputChannelCollectionImpl::Initialize(bool initialize) {
  std::vector<std::string> names{"OutputChannel1", "OutputChannel2"};
  GetDynamicRepCapNames("OutputChannel", names);
  for (const auto& name : names) AddOutputChannel(name, false, initialize);
}

// Checks the name first, so a refused name builds nothing; then the channel node with the
// next index, its handle and the collection entry.
void OrvixOutputChannelCollectionImpl::AddOutputChannel(const std::string& name, bool dynamic, bool initialize) {
  CheckNewName(name);
  auto channel = MakeChild<OrvixOutputChannelImpl>(initialize, name, Size());
  itemNodes.emplace(name, channel);
  auto handle = std::make_shared<OrvixOutputChannel>();
  handle->Bind(channel);
  Add(name, handle, dynamic);
}

// A hook for further channel names; leaves `names` unchanged.
void OrvixOutputChannelCollectionImpl::GetDynamicRepCapNames(const std::string&, std::vector<std::string>&) {}

int OrvixOutputChannelCollectionImpl::GetCount() {
  TraceCall("OutputChannelCollection", "GetCount");
  return Returned("value", Size());
}

}  // namespace Morvane::Orvix
