#include "driver/features/services/OrvixStatusImpl.h"

#include <chrono>
#include <string>
#include <thread>

#include "driver/features/services/OrvixStatusRegisterImpls.h"
#include "driver/features/services/StatusRows.h"
#include "driver/framework/FrameworkExceptions.h"

namespace Morvane::Orvix {

using namespace StatusRows;

namespace {

constexpr const char* kPollNotSupported = "Not supported on non-488.2 connections.";
constexpr const char* kSrqNotSupported = "SRQs not supported on non-488.2 connections.";
constexpr int kSimulatedStatusByte = 64;  // RequestServiceSummary
constexpr std::chrono::milliseconds kSimulatedRequestDelay{50};

}  // namespace

OrvixStatusImpl::~OrvixStatusImpl() = default;

void OrvixStatusImpl::Initialize(bool flag) {
  AttachStandardEvent(MakeChild<OrvixStatusStandardEventImpl>(flag));
  AttachClassic(MakeChild<OrvixStatusClassicImpl>(flag));
  AttachOperation(MakeChild<OrvixStatusOperationImpl>(flag));
  AttachQuestionable(MakeChild<OrvixStatusQuestionableImpl>(flag));
}

void OrvixStatusImpl::Clear() { Act(kClear); }
void OrvixStatusImpl::Preset() { Act(kPreset); }
StatusByteFlags OrvixStatusImpl::ReadStatusByteRegister() { return Query<StatusByteFlags>(kStatusByte); }
StatusByteFlags OrvixStatusImpl::GetServiceRequestEnableRegister() {
  return Get<StatusByteFlags>(kServiceRequestEnable);
}
void OrvixStatusImpl::SetServiceRequestEnableRegister(StatusByteFlags value) { Set(kServiceRequestEnable, value); }

void OrvixStatusImpl::RefuseNon4882(const char* method, const char* reason) {
  const auto info = session->GetDriverSupport()->GetIoSupport()->GetResourceInfo();
  if (info.resourceClass != "SOCKET" && info.interfaceType != "ASRL") return;
  if (auto logger = GetLogger()) logger->Log(Quenly::LogLevel::Error, ("  " + std::string(reason)).c_str());
  throw OstrelLibraries::OperationNotSupportedException(std::string(method) + "() - " + reason);
}

StatusByteFlags OrvixStatusImpl::SerialPoll() {
  TraceCall(kStatus, "SerialPoll");
  RefuseNon4882("SerialPoll", kPollNotSupported);
  const int statusByte = session->GetDriverSupport()->GetIoSupport()->GetIo()->SafeReadStatusByte();
  return Returned("ret", static_cast<StatusByteFlags>(statusByte));
}

// The simulated request is raised while the caller still holds the driver mutex: a subscriber
// may call the driver on this thread, other threads wait until this call returns. A subscriber
// may also drop the last reference to the driver: the tree stays until the raise has returned.
void OrvixStatusImpl::EnableServiceRequestEvents() {
  TraceCall(kStatus, "EnableServiceRequestEvents");
  RefuseNon4882("EnableServiceRequestEvents", kSrqNotSupported);
  session->GetDriverSupport()->GetIoSupport()->GetIo()->EnableSrqEvent();
  if (!Simulating()) return;
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + kSimulatedRequestDelay);
  const auto tree = GetRoot();
  Zad::OrvixZad::OnServiceRequest(session, kSimulatedStatusByte);
}

void OrvixStatusImpl::DisableServiceRequestEvents() {
  TraceCall(kStatus, "DisableServiceRequestEvents");
  RefuseNon4882("DisableServiceRequestEvents", kSrqNotSupported);
  session->GetDriverSupport()->GetIoSupport()->GetIo()->DisableSrqEvent();
}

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
