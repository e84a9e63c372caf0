#pragma once

// The top of the driver node tree: it owns the driver-wide recursive mutex that every locked
// handle member takes, keeps the logger and the session for the whole tree, caches the
// connected model for every model check, and owns the driver node under which every feature
// node hangs.

#include <memory>
#include <mutex>
#include <string>

#include "driver/OrvixApiExport.h"
#include "driver/root/OrvixImpl.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixRootImpl : public DriverNode {
 public:
  OrvixRootImpl();
  // When initialized, clears the session pointer throughout the tree first, so that no node
  // that a caller's handle keeps alive points to the destroyed session.
  ~OrvixRootImpl() override;

  std::shared_ptr<Quenly::ILogger> GetLogger() override { return logger; }
  // Marks construction as complete.
  void Initialize(bool initialize) override;
  std::recursive_mutex& GetDriverMutex() override { return driverMutex; }
  // The cached model; empty until CacheInstrumentModel.
  std::string GetInstrumentModel() override { return instrumentModel; }

  // With `propagate`, the driver node writes the session into the whole tree as well.
  void SetSession(const std::shared_ptr<OrvixZad>& newSession, bool propagate);
  void SetLogger(const std::shared_ptr<Quenly::ILogger>& newLogger) { logger = newLogger; }
  void SetImpl(const std::shared_ptr<OrvixImpl>& newImpl) { driverNode = newImpl; }
  [[nodiscard]] std::shared_ptr<OrvixImpl> GetImpl() const { return driverNode; }
  // Asks the identity handle (which takes the driver mutex) for the instrument's model.
  void CacheInstrumentModel();

 private:
  std::shared_ptr<OrvixZad> session;
  std::recursive_mutex driverMutex;
  bool initialized = false;
  std::string instrumentModel;
  std::shared_ptr<Quenly::ILogger> logger;
  std::shared_ptr<OrvixImpl> driverNode;
};

}  // namespace Morvane::Orvix
