#pragma once

// The status node: the status byte, its service-request enable register, clear and preset, the
// serial poll, the switch that turns the delivery of service requests on and off, and the
// session's service-request event; parent of the status register nodes.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixStatusImpl final : public FeatureNode<OrvixStatusImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixStatusImpl() override;

  // Standard event, classic, STU operation, STU questionable.
  void Initialize(bool flag) override;

  void Clear() override;
  void Preset() override;
  // The serial poll of the connection (no SCPI, no status check).
  StatusByteFlags SerialPoll() override;
  void DisableServiceRequestEvents() override;
  StatusByteFlags ReadStatusByteRegister() override;
  // In simulation, after enabling, one request with status byte 64 is raised on this thread
  // 50 ms later, under the driver mutex and the event's mutex; a subscriber's exception reaches
  // the caller and the events stay enabled.
  void EnableServiceRequestEvents() override;
  StatusByteFlags GetServiceRequestEnableRegister() override;
  void SetServiceRequestEnableRegister(StatusByteFlags value) override;
  // The session's event, without the driver mutex. The reference lives only as long as the
  // session: do not keep it past the last Orvix. Releasing the last Orvix off the I/O library's
  // callback thread waits for a subscriber running there, so do not release it while holding
  // anything such a subscriber waits for. After the root is gone: NullPointerException.
  OstrelLibraries::MvEventT<ServiceRequestEventArgs>& GetServiceRequestEvent() override;

 private:
  // Service requests and the serial poll need an IEEE 488.2 connection: on a raw socket (or a
  // serial line) traces "  <reason>" at level 70 and throws OperationNotSupportedException
  // "<method>() - <reason>".
  void RefuseNon4882(const char* method, const char* reason);
};

}  // namespace Morvane::Orvix
