#include "driver/features/services/ServiceNodes.h"

#include <chrono>
#include <string>
#include <thread>

#include "driver/features/services/StatusRows.h"
#include "driver/framework/FrameworkExceptions.h"

// The status node: the status byte, its service-request enable register, clear and preset, the
// serial poll, the switch that turns the delivery of service requests on and off, and the
// session's service-request event; parent of the status register nodes.

namespace Morvane::Orvix {

using namespace StatusRows;

namespace {

constexpr const char* kPollNotSupported = "Not supported on non-488.2 connections.";
constexpr const char* kSrqNotSupported = "SRQs not supported on non-488.2 connections.";
constexpr int kSimulatedStatusByte = 64;  // RequestServiceSummary
constexpr std::chrono::milliseconds kSimulatedRequestDelay{50};

}  // namespace

void OrvixStatusImpl::Initialize(bool flag) {
  AttachStandardEvent(MakeChild<OrvixStatusStandardEventImpl>(flag));
  AttachClassic(MakeChild<OrvixStatusClassicImpl>(flag));
  AttachOperation(MakeChild<OrvixStatusOperationImpl>(flag));
  AttachQuestionable(MakeChild<OrvixStatusQuestionableImpl>(flag));
}

ORVIX_BIND(OrvixStatus, Clear, kClear)
ORVIX_BIND(OrvixStatus, Preset, kPreset)
ORVIX_BIND(OrvixStatus, ReadStatusByteRegister, kStatusByte)
ORVIX_BIND(OrvixStatus, ServiceRequestEnableRegister, kServiceRequestEnable)

void OrvixStatusImpl::RefuseNon4882(const char* method, const char* reason) {
  const auto info = session->GetDriverSupport()->GetIoSupport()->GetResourceInfo();
  if (info.resourceClass != "SOCKET" && info.interfaceType != "ASRL") return;
  if (auto logger = GetLogger()) logger->Log(Quenly::LogLevel::Error, ("  " + std::string(reason)).c_str());
  throw OstrelLibraries::OperationNotSupportedException(std::string(method) + "() - " + reason);
}

// The serial poll of the connection (no SCPI, no status check).
StatusByteFlags OrvixStatusImpl::SerialPoll() {
  TraceCall(kStatus, "SerialPoll");
  RefuseNon4882("SerialPoll", kPollNotSupported);
  const int statusByte = RawIo()->SafeReadStatusByte();
  return Returned("ret", static_cast<StatusByteFlags>(statusByte));
}

// The simulated request is raised while the caller still holds the driver mutex: a subscriber
// may call the driver on this thread, other threads wait until this call returns. A subscriber
// may also drop the last reference to the driver: the tree stays until the raise has returned.
// In simulation, after enabling, one request with status byte 64 is raised on this thread
// 50 ms later, under the driver mutex and the event's mutex; a subscriber's exception reaches
// the caller and the events stay enabled.
void OrvixStatusImpl::EnableServiceRequestEvents() {
  TraceCall(kStatus, "EnableServiceRequestEvents");
  RefuseNon4882("EnableServiceRequestEvents", kSrqNotSupported);
  RawIo()->EnableSrqEvent();
  if (!Simulating()) return;
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + kSimulatedRequestDelay);
  const auto tree = GetRoot();
  Zad::OrvixZad::OnServiceRequest(session, kSimulatedStatusByte);
}

void OrvixStatusImpl::DisableServiceRequestEvents() {
  TraceCall(kStatus, "DisableServiceRequestEvents");
  RefuseNon4882("DisableServiceRequestEvents", kSrqNotSupported);
  RawIo()->DisableSrqEvent();
}

// The session's event, without the driver mutex. The reference lives only as long as the
// session: do not keep it past the last Orvix. Releasing the last Orvix off the I/O library's
// callback thread waits for a subscriber running there, so do not release it while holding
// anything such a subscriber waits for. After the root is gone: NullPointerException.
OstrelLibraries::MvEventT<ServiceRequestEventArgs>& OrvixStatusImpl::GetServiceRequestEvent() {
  // Called without the driver mutex, also on a handle kept after the root has gone.
  if (session == nullptr)
    throw OstrelLibraries::NullPointerException("mpSession expired in OrvixStatusImpl::GetServiceRequestEvent");
  auto logger = GetLogger();
  const bool tracing = logger && logger->IsEnabled(Quenly::LogLevel::Info);
  if (tracing) logger->Log(Quenly::LogLevel::Info, "OrvixStatusImpl::GetServiceRequestEvent()");
  RefuseNon4882("GetServiceRequestEvent", kSrqNotSupported);
  if (tracing) logger->Log(Quenly::LogLevel::Info, "  Returned: MvEventT<Morvane::Orvix::ServiceRequestEventArgs>");
  return session->GetServiceRequestEvent();
}

}  // namespace Morvane::Orvix
