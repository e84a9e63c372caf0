#include "driver/features/services/OrvixChannelImpl.h"

namespace Morvane::Orvix {

namespace {
constexpr const char* kNode = "Channel";
}  // namespace

OrvixChannelImpl::~OrvixChannelImpl() = default;

std::string OrvixChannelImpl::GetName(int index) {
  TraceCall(kNode, "GetName", "index", index);
  return Returned("ret", std::string());
}

int OrvixChannelImpl::GetCount() const {
  auto& self = Mutable(*this);
  self.TraceCall(kNode, "GetCount");
  return self.Returned("value", 0);
}

}  // namespace Morvane::Orvix
