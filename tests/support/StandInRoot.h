#pragma once

// The top of a test's node tree: answers the logger, the driver mutex and the model as the
// driver's root node does, from fields the test sets. Header-only: include it only from test
// programs that link OrvixApi.

#include <memory>
#include <mutex>
#include <string>

#include "driver/framework/DriverNode.h"
#include "logging/ILogger.h"

namespace Morvane::Test {

class StandInRoot final : public OstrelLibraries::DriverNode {
 public:
  StandInRoot() : DriverNode(nullptr) {}
  std::shared_ptr<Quenly::ILogger> GetLogger() override { return logger; }
  std::recursive_mutex& GetDriverMutex() override { return mutex; }
  std::string GetInstrumentModel() override { return model; }

  std::shared_ptr<Quenly::ILogger> logger;
  std::recursive_mutex mutex;
  std::string model;
};

}  // namespace Morvane::Test
