#include "driver/features/channel/OrvixOutputChannelCollectionImpl.h"

#include "driver/features/channel/OrvixOutputChannelImpl.h"

namespace Morvane::Orvix {

OrvixOutputChannelCollectionImpl::~OrvixOutputChannelCollectionImpl() = default;

// No model is consulted: the single-channel models get two channels as well.
void OrvixOutputChannelCollectionImpl::Initialize(bool initialize) {
  std::vector<std::string> names{"OutputChannel1", "OutputChannel2"};
  GetDynamicRepCapNames("OutputChannel", names);
  for (const auto& name : names) AddOutputChannel(name, false, initialize);
}

void OrvixOutputChannelCollectionImpl::AddOutputChannel(const std::string& name, bool dynamic, bool initialize) {
  CheckNewName(name);
  auto channel = MakeChild<OrvixOutputChannelImpl>(initialize, name, Size());
  itemNodes.emplace(name, channel);
  auto handle = std::make_shared<OrvixOutputChannel>();
  handle->Bind(channel);
  Add(name, handle, dynamic);
}

void OrvixOutputChannelCollectionImpl::GetDynamicRepCapNames(const std::string&, std::vector<std::string>&) {}

int OrvixOutputChannelCollectionImpl::GetCount() {
  TraceCall("OutputChannelCollection", "GetCount");
  return Returned("value", Size());
}

}  // namespace Morvane::Orvix
