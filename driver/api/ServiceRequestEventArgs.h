#pragma once

// The argument of the service-request event: the status byte read from the instrument. A value
// class: every copy holds its own record, so handlers may keep copies.

#include <memory>

#include "driver/OrvixApiExport.h"
#include "driver/api/Enumerations.h"
#include "driver/framework/DriverNode.h"

namespace Morvane::Orvix {

// The record behind an event argument.
class ORVIX_API ServiceRequestEventArgsImpl final : public OstrelLibraries::ImplClassBase {
 public:
  ServiceRequestEventArgsImpl() = default;
  explicit ServiceRequestEventArgsImpl(StatusByteFlags statusByte) : statusByte(statusByte) {}
  // "ServiceRequestEventArgs{...}"
  [[nodiscard]] std::string ToString() const override;

  StatusByteFlags statusByte = StatusByteFlags::None;
};

class ORVIX_API ServiceRequestEventArgs {
 public:
  ServiceRequestEventArgs();
  // Any bits, named or not.
  explicit ServiceRequestEventArgs(StatusByteFlags statusByte);
  ServiceRequestEventArgs(const ServiceRequestEventArgs& other);
  // Takes the record over; `other` holds none afterwards and may only be assigned or destroyed.
  ServiceRequestEventArgs(ServiceRequestEventArgs&& other) noexcept;
  ServiceRequestEventArgs& operator=(const ServiceRequestEventArgs& other);
  ServiceRequestEventArgs& operator=(ServiceRequestEventArgs&& other) noexcept;
  ~ServiceRequestEventArgs();

  // A moved-from object reads as None.
  StatusByteFlags GetStatusByte();
  // Shares the given record.
  void Bind(const std::shared_ptr<ServiceRequestEventArgsImpl>& record);

 private:
  // What a copy takes over: the status byte, or None from a moved-from object.
  [[nodiscard]] StatusByteFlags CopiedStatusByte() const;

  std::shared_ptr<ServiceRequestEventArgsImpl> impl;
};

}  // namespace Morvane::Orvix
