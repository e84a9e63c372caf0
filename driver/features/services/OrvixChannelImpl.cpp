#include "driver/features/services/ServiceNodes.h"

// The driver-wide channel interface: fixed answers, no I/O. The output channels themselves are
// reached through the output channel collection.

namespace Morvane::Orvix {

namespace {
constexpr const char* kNode = "Channel";
}  // namespace

// "" for every index, which is only traced.
std::string OrvixChannelImpl::GetName(int index) {
  TraceCall(kNode, "GetName", "index", index);
  return Returned("ret", std::string());
}

// Always 0.
int OrvixChannelImpl::GetCount() const {
  auto& self = Mutable(*this);
  self.TraceCall(kNode, "GetCount");
  return self.Returned("value", 0);
}

}  // namespace Morvane::Orvix
