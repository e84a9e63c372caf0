#pragma once

// Events with subscribers: a list of shared handlers under a recursive mutex. Handlers are
// written by the callers' run times (the .NET bridge's directors, the Python module's wrappers).

#include <cxxabi.h>

#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "logging/ILogger.h"

namespace Morvane::Orvix {
class ServiceRequestEventArgs;
}  // namespace Morvane::Orvix

namespace Morvane::OstrelLibraries {

class IviWarningEventArgs;

class ORVIX_API MvEventHandler {
 public:
  // Out of line, so that the vtable and type information live in the library and the check of
  // the exported interface sees every virtual function (scripts/abi.sh).
  virtual ~MvEventHandler();
  // Whether this handler stands for the same subscriber as `other` (for example a wrapper made
  // anew around the same callable); consulted on removal only when IsOwn() is true.
  [[nodiscard]] virtual bool IsSame(const MvEventHandler& other) const = 0;
  [[nodiscard]] virtual bool IsOwn() const { return true; }
};

template <class Args>
class MvEventHandlerT : public MvEventHandler {
 public:
  ~MvEventHandlerT() override;  // not inline: the library alone compiles it for its instantiations
  virtual void OnEvent(const Args& args) = 0;
};

template <class Args>
MvEventHandlerT<Args>::~MvEventHandlerT() = default;

// The handlers of the library's own events with an argument (warnings, service requests) are
// instantiated once, in the library (MvEvent.cpp), which exports their vtables, type information
// and destructors: an application's handler uses those, and the check of the exported interface
// sees every virtual function of these classes (scripts/abi.sh), as it does for the base. Every
// translation unit that uses the template sees these declarations, so none compiles its own copy.
// Handlers of any other argument type are instantiated where they are used, as usual.
extern template class ORVIX_API MvEventHandlerT<IviWarningEventArgs>;
extern template class ORVIX_API MvEventHandlerT<Orvix::ServiceRequestEventArgs>;

// The handler of an event without an argument.
template <>
class ORVIX_API MvEventHandlerT<void> : public MvEventHandler {
 public:
  ~MvEventHandlerT() override;  // out of line, as the base's
  virtual void OnEvent() = 0;
};

namespace detail {

// The subscriber list shared by the events with and without an argument.
template <class Args>
class MvEventList {
 public:
  using Handler = std::shared_ptr<MvEventHandlerT<Args>>;

  MvEventList() = default;
  MvEventList(const MvEventList&) = delete;
  MvEventList& operator=(const MvEventList&) = delete;
  ~MvEventList() {
    std::lock_guard lock(mutex);
    handlers.clear();
  }

  // Appends the handler (an empty pointer is ignored); a handler added twice is called twice.
  MvEventList& operator+=(const Handler& handler) {
    std::lock_guard lock(mutex);
    if (handler) {
      if (handlers.size() >= handlers.max_size()) throw std::length_error("list too long");
      handlers.push_back(handler);
    }
    return *this;
  }

  // Removes the first entry that is `handler` itself or that `handler` claims as the same.
  MvEventList& operator-=(const Handler& handler) {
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

  [[nodiscard]] std::size_t GetHandlerCount() {
    std::lock_guard lock(mutex);
    return handlers.size();
  }

 protected:
  // Calls `call(handler)` for every handler front to back under the mutex. The walk runs over a
  // copy of the list, so a handler may subscribe or unsubscribe meanwhile; the change counts
  // from the next raise. A handler's exception ends the dispatch and reaches the caller.
  template <class Call>
  void Dispatch(Call&& call) {
    std::lock_guard lock(mutex);
    for (const auto& handler : Snapshot()) call(*handler);
  }

  // As Dispatch, for callers that cannot pass an exception on (an I/O library's callback
  // thread): each handler's exception is logged at Error and the remaining handlers still run.
  template <class Call>
  void DispatchCatching(Call&& call, const std::shared_ptr<Quenly::ILogger>& logger) {
    std::lock_guard lock(mutex);
    for (const auto& handler : Snapshot()) {
      try {
        call(*handler);
      } catch (abi::__forced_unwind&) {
        throw;  // a cancelled thread unwinds on
      } catch (const std::exception& e) {
        if (logger) logger->Log(Quenly::LogLevel::Error, "  Event handler failed: %1%", std::string(e.what()));
      } catch (...) {
        if (logger) logger->Log(Quenly::LogLevel::Error, "  Event handler failed: %1%", "unknown exception");
      }
    }
  }

 private:
  std::vector<Handler> Snapshot() const { return {handlers.begin(), handlers.end()}; }

  std::list<Handler> handlers;
  std::recursive_mutex mutex;
};

}  // namespace detail

template <class Args>
class MvEventT : public detail::MvEventList<Args> {
 public:
  void Raise(const Args& args) {
    this->Dispatch([&](MvEventHandlerT<Args>& handler) { handler.OnEvent(args); });
  }
  void RaiseCatching(const Args& args, const std::shared_ptr<Quenly::ILogger>& logger) {
    this->DispatchCatching([&](MvEventHandlerT<Args>& handler) { handler.OnEvent(args); }, logger);
  }
};

// The event without an argument.
template <>
class MvEventT<void> : public detail::MvEventList<void> {
 public:
  void Raise() {
    Dispatch([](MvEventHandlerT<void>& handler) { handler.OnEvent(); });
  }
};

}  // namespace Morvane::OstrelLibraries
