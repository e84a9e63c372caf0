#pragma once

// Subscribers of the service-request event for the status tests: a handler that runs a function
// with the status byte of each request.

#include <functional>
#include <memory>
#include <utility>

#include "driver/api/ServiceRequestEventArgs.h"
#include "driver/framework/MvEvent.h"

namespace Morvane::Orvix::FeatureTest {

class RequestHandler final : public OstrelLibraries::MvEventHandlerT<ServiceRequestEventArgs> {
 public:
  explicit RequestHandler(std::function<void(int statusByte)> onRequest) : onRequest(std::move(onRequest)) {}
  void OnEvent(const ServiceRequestEventArgs& args) override {
    ServiceRequestEventArgs copy(args);
    onRequest(static_cast<int>(copy.GetStatusByte()));
  }
  [[nodiscard]] bool IsSame(const MvEventHandler& other) const override { return this == &other; }

 private:
  std::function<void(int)> onRequest;
};

inline std::shared_ptr<RequestHandler> OnRequest(std::function<void(int statusByte)> onRequest) {
  return std::make_shared<RequestHandler>(std::move(onRequest));
}

}  // namespace Morvane::Orvix::FeatureTest
