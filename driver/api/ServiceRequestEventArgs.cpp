/*
 * Each object points to a record holding the status byte. Copying builds a fresh record from the
 * source's byte, and moving hands the pointer over and leaves the source empty. Only Bind makes
 * two objects share one record.
 */
#include "driver/api/ServiceRequestEventArgs.h"

namespace Morvane::Orvix {

std::string ServiceRequestEventArgsImpl::ToString() const {
  return DescribeClass("Morvane::Orvix::ServiceRequestEventArgsImpl");
}

ServiceRequestEventArgs::ServiceRequestEventArgs() : impl(std::make_shared<ServiceRequestEventArgsImpl>()) {}

ServiceRequestEventArgs::ServiceRequestEventArgs(StatusByteFlags statusByte)
    : impl(std::make_shared<ServiceRequestEventArgsImpl>(statusByte)) {}

// The copy gets a new record rather than a shared one, so it keeps its byte even if the source's
// bound record is later changed.
ServiceRequestEventArgs::ServiceRequestEventArgs(const ServiceRequestEventArgs& other)
    : impl(std::make_shared<ServiceRequestEventArgsImpl>(other.CopiedStatusByte())) {}

ServiceRequestEventArgs::ServiceRequestEventArgs(ServiceRequestEventArgs&& other) noexcept
    : impl(std::move(other.impl)) {}

ServiceRequestEventArgs& ServiceRequestEventArgs::operator=(const ServiceRequestEventArgs& other) {
  impl = std::make_shared<ServiceRequestEventArgsImpl>(other.CopiedStatusByte());
  return *this;
}

ServiceRequestEventArgs& ServiceRequestEventArgs::operator=(ServiceRequestEventArgs&& other) noexcept {
  impl = std::move(other.impl);
  return *this;
}

ServiceRequestEventArgs::~ServiceRequestEventArgs() = default;

StatusByteFlags ServiceRequestEventArgs::GetStatusByte() { return CopiedStatusByte(); }

void ServiceRequestEventArgs::Bind(const std::shared_ptr<ServiceRequestEventArgsImpl>& record) { impl = record; }

// The null check lets a moved-from object still be copied or read; it yields None.
StatusByteFlags ServiceRequestEventArgs::CopiedStatusByte() const {
  return impl ? impl->statusByte : StatusByteFlags::None;
}

}  // namespace Morvane::Orvix
