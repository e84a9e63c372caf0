#pragma once

// Events with subscribers: a list of shared handlers under a recursive mutex. Handlers are
// written by the callers' run times (the .NET bridge's directors, the Python module's wrappers).

#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/ILogger.h"

namespace Morvane::OstrelLibraries {

class MvEventHandler {
 public:
  virtual ~MvEventHandler() = default;
  // Whether this handler stands for the same subscriber as `other` (for example a wrapper made
  // anew around the same callable); consulted on removal only when IsOwn() is true.
  [[nodiscard]] virtual bool IsSame(const MvEventHandler& other) const = 0;
  [[nodiscard]] virtual bool IsOwn() const { return true; }
};

template <class Args>
class MvEventHandlerT : public MvEventHandler {
 public:
  virtual void OnEvent(const Args& args) = 0;
};

template <class Args>
class MvEventT {
 public:
  using Handler = std::shared_ptr<MvEventHandlerT<Args>>;

  MvEventT() = default;
  MvEventT(const MvEventT&) = delete;
  MvEventT& operator=(const MvEventT&) = delete;
  ~MvEventT() {
    std::lock_guard lock(mutex);
    handlers.clear();
  }

  // Appends the handler (an empty pointer is ignored); a handler added twice is called twice.
  MvEventT& operator+=(const Handler& handler) {
    std::lock_guard lock(mutex);
    if (handler) handlers.push_back(handler);
    return *this;
  }

  // Removes the first entry that is `handler` itself or that `handler` claims as the same.
  MvEventT& operator-=(const Handler& handler) {
    std::lock_guard lock(mutex);
    if (!handler) return *this;
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
      if (*it == handler || (handler->IsOwn() && handler->IsSame(**it))) {
        handlers.erase(it);
        break;
      }
    }
    return *this;
  }

  // Calls every handler front to back under the mutex. The walk runs over a copy of the list,
  // so a handler may subscribe or unsubscribe meanwhile; the change counts from the next raise.
  // A handler's exception ends the dispatch and reaches the caller.
  void Raise(const Args& args) {
    std::lock_guard lock(mutex);
    for (const auto& handler : Snapshot()) handler->OnEvent(args);
  }

  // As Raise, for callers that cannot pass an exception on (an I/O library's callback thread):
  // each handler's exception is logged at Error and the remaining handlers still run.
  void RaiseCatching(const Args& args, const std::shared_ptr<Quenly::ILogger>& logger) {
    std::lock_guard lock(mutex);
    for (const auto& handler : Snapshot()) {
      try {
        handler->OnEvent(args);
      } catch (const std::exception& e) {
        if (logger) logger->Log(Quenly::LogLevel::Error, "  Event handler failed: %1%", std::string(e.what()));
      } catch (...) {
        if (logger) logger->Log(Quenly::LogLevel::Error, "  Event handler failed: %1%", "unknown exception");
      }
    }
  }

  [[nodiscard]] std::size_t GetHandlerCount() {
    std::lock_guard lock(mutex);
    return handlers.size();
  }

 private:
  std::vector<Handler> Snapshot() const { return {handlers.begin(), handlers.end()}; }

  std::list<Handler> handlers;
  std::recursive_mutex mutex;
};

}  // namespace Morvane::OstrelLibraries
