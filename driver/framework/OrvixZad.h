#pragma once

// The driver session: one per constructed driver, between the node tree and the instrument. It
// reads the session options, opens the I/O chain, identifies and checks the instrument, resets
// and clears it when asked, and delivers service requests to the subscribers of its event.

#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/api/ServiceRequestEventArgs.h"
#include "driver/framework/MvEvent.h"
#include "driver/framework/ScpiDriverSupport.h"
#include "logging/ILogger.h"

namespace Morvane::Zad {

class ORVIX_API OrvixZad {
 public:
  // The supported model numbers, in the order failure texts list them.
  static const std::vector<std::string> SupportedModels;

  // Runs the whole start-up; see OrvixZad.cpp. Failures propagate; a failed model check closes
  // the I/O first.
  OrvixZad(const std::string& resourceName, bool idQuery, bool reset, const std::string& options,
           const std::shared_ptr<Quenly::ILogger>& logger);
  OrvixZad(const OrvixZad&) = delete;
  OrvixZad& operator=(const OrvixZad&) = delete;
  ~OrvixZad();

  // The session's one command object (the same on every call).
  [[nodiscard]] std::shared_ptr<OstrelLibraries::ScpiIoSupport::ScpiFormattedIo> GetFormattedIo() const;
  // Closes the instrument I/O; the session stays usable as an object.
  void Close();

  // Lives as long as the session (and as long as a delivery still running on the I/O library's
  // thread needs it).
  OstrelLibraries::MvEventT<Orvix::ServiceRequestEventArgs>& GetServiceRequestEvent() { return *serviceRequestEvent; }
  // Delivers a request to every subscriber when the request bit (64) of the status byte is
  // set; a subscriber's exception ends the dispatch and reaches the caller. `instance` is the
  // session.
  static void OnServiceRequest(void* instance, int statusByte);

  [[nodiscard]] const std::shared_ptr<OstrelLibraries::ScpiDriverSupport>& GetDriverSupport() const {
    return driverSupport;
  }
  // The option string exactly as given.
  [[nodiscard]] const std::string& GetOptions() const { return options; }
  [[nodiscard]] int GetResetTimeout() const { return resetTimeoutMs; }
  [[nodiscard]] int GetSelfTestTimeout() const { return selfTestTimeoutMs; }
  [[nodiscard]] const std::shared_ptr<Quenly::ILogger>& GetLogger() const { return logger; }

 private:
  // What the registration with the I/O chain shares with a running delivery, so that a delivery
  // never reaches the session, which may be gone before it ends.
  struct ServiceRequestTarget {
    std::shared_ptr<OstrelLibraries::MvEventT<Orvix::ServiceRequestEventArgs>> event;
    std::shared_ptr<Quenly::ILogger> logger;
  };

  // The handler registered with the I/O chain (`instance` is the ServiceRequestTarget): it runs
  // on the I/O library's thread, under the event's mutex only, where an exception cannot be
  // passed on, so each subscriber's exception is logged and the rest run.
  static void OnServiceRequestFromIo(void* instance, int statusByte);
  void CheckModel(bool simulate);
  void InstallServiceRequestHandler(bool simulate);

  std::shared_ptr<OstrelLibraries::ScpiDriverSupport> driverSupport;
  std::shared_ptr<OstrelLibraries::MvEventT<Orvix::ServiceRequestEventArgs>> serviceRequestEvent =
      std::make_shared<OstrelLibraries::MvEventT<Orvix::ServiceRequestEventArgs>>();
  std::string options;
  int resetTimeoutMs = 5000;
  int selfTestTimeoutMs = 30000;
  std::shared_ptr<Quenly::ILogger> logger;
  std::shared_ptr<ServiceRequestTarget> serviceRequestTarget;  // set while registered
};

}  // namespace Morvane::Zad
