/*
 * Defines native event handlers for managed callers in two shapes. HandlerDirector forwards
 * OnEvent, IsSame and IsOwn to function pointers that managed code installs through Connect; while
 * the OnEvent or IsSame delegate is unconnected, that call throws DirectorPureVirtualException
 * with the handler class name from HandlerNames. HandlerAdapter wraps a std::function instead and
 * compares handlers by address. Connect must run before OnEvent or IsSame, or those calls throw;
 * IsOwn answers true until its delegate is connected.
 */
#pragma once

// Directors: native event handlers whose operations call delegates connected by managed code.

#include <exception>
#include <functional>
#include <string>
#include <type_traits>

#include "driver/OrvixApiExport.h"
#include "driver/api/ServiceRequestEventArgs.h"
#include "driver/framework/IviResults.h"
#include "driver/framework/MvEvent.h"

namespace Swig {

// Marks a native object whose behaviour lives in managed code.
class Director {};

// Owns its own copy of the message, so what() stays valid for as long as the exception object
// lives, whatever the caller's buffer.
class ORVIX_API DirectorException : public std::exception {
 public:
  explicit DirectorException(std::string message) : message(std::move(message)) {}
  [[nodiscard]] const char* what() const noexcept override { return message.c_str(); }

 private:
  std::string message;
};

// An operation whose delegate managed code has not connected.
class ORVIX_API DirectorPureVirtualException : public DirectorException {
 public:
  // Example: ThrowPureVirtual("::OnEvent") with Args void gives "Attempt to invoke pure virtual
  // method Morvane::OstrelLibraries::MvEventHandler::OnEvent".
  explicit DirectorPureVirtualException(const char* method)
      : DirectorException(std::string("Attempt to invoke pure virtual method ") + method) {}
};

}  // namespace Swig

namespace Morvane::Orvix::Bridge {

// The qualified handler class names of the pure-virtual messages and null-argument texts.
template <class Args>
struct HandlerNames;
// Has no kArgsNull, because OnEvent takes no argument here.
template <>
struct HandlerNames<void> {
  static constexpr char kClass[] = "Morvane::OstrelLibraries::MvEventHandler";
};
template <>
struct HandlerNames<ServiceRequestEventArgs> {
  static constexpr char kClass[] = "Morvane::OstrelLibraries::MvEventHandlerT< Morvane::Orvix::ServiceRequestEventArgs >";
  // kArgsNull is the text reported when an argument handle is null.
  static constexpr char kArgsNull[] = "Morvane::Orvix::ServiceRequestEventArgs const & type is null";
};
template <>
struct HandlerNames<OstrelLibraries::IviWarningEventArgs> {
  static constexpr char kClass[] =
      "Morvane::OstrelLibraries::MvEventHandlerT< Morvane::OstrelLibraries::IviWarningEventArgs >";
  static constexpr char kArgsNull[] = "Morvane::OstrelLibraries::IviWarningEventArgs const & type is null";
};

// Maps Args to the delegate signature: a pointer to the arguments, or no parameter at all for
// void.
template <class Args>
struct OnEventDelegate {
  using Type = void (*)(const Args* args);
};
template <>
struct OnEventDelegate<void> {
  using Type = void (*)();
};

// The delegates and the operations every director shares.
template <class Args>
class DirectorBase : public OstrelLibraries::MvEventHandlerT<Args>, public Swig::Director {
 public:
  using OnEventFunction = typename OnEventDelegate<Args>::Type;
  using IsSameFunction = int (*)(const void* other);
  using IsOwnFunction = int (*)();

  // Replaces the delegates; null ones stay unconnected.
  void Connect(OnEventFunction onEvent, IsSameFunction isSame, IsOwnFunction isOwn) {
    // All three are overwritten together, so passing null for one disconnects a delegate that an
    // earlier Connect had set.
    onEventDelegate = onEvent;
    isSameDelegate = isSame;
    isOwnDelegate = isOwn;
  }

  // The delegate sees the other handler as the pointer its shared handle stores.
  bool IsSame(const OstrelLibraries::MvEventHandler& other) const override {
    // ThrowPureVirtual never returns, so the delegate below is never called while null.
    if (isSameDelegate == nullptr) ThrowPureVirtual("::IsSame");
    // The dynamic_cast adjusts the address to the MvEventHandlerT<Args> base; a handler of another
    // kind gets null, and then its plain MvEventHandler address is passed.
    const void* address = dynamic_cast<const OstrelLibraries::MvEventHandlerT<Args>*>(&other);
    return isSameDelegate(address != nullptr ? address : &other) != 0;
  }

  // An unconnected isOwn delegate counts as owning; a connected one counts as owning on any
  // nonzero answer.
  bool IsOwn() const override { return isOwnDelegate == nullptr || isOwnDelegate() != 0; }

 protected:
  // Hands back the delegate so that each OnEvent overload calls it with its own argument list.
  OnEventFunction OnEventOrThrow() const {
    if (onEventDelegate == nullptr) ThrowPureVirtual("::OnEvent");
    return onEventDelegate;
  }

 private:
  [[noreturn]] static void ThrowPureVirtual(const char* method) {
    // The temporary string lives until the end of the full expression, and the exception copies it
    // into its own message.
    throw Swig::DirectorPureVirtualException((std::string(HandlerNames<Args>::kClass) + method).c_str());
  }

  // Each delegate starts null, so a new director throws on OnEvent and IsSame until Connect is
  // called.
  OnEventFunction onEventDelegate = nullptr;
  IsSameFunction isSameDelegate = nullptr;
  IsOwnFunction isOwnDelegate = nullptr;
};

template <class Args>
class HandlerDirector final : public DirectorBase<Args> {
 public:
  // The delegate receives the address of args, which is valid only during this call.
  void OnEvent(const Args& args) override { this->OnEventOrThrow()(&args); }
};

template <>
class HandlerDirector<void> final : public DirectorBase<void> {
 public:
  void OnEvent() override { OnEventOrThrow()(); }
};

using SwigDirector_MvEventHandler = HandlerDirector<void>;
using SwigDirector_ServiceRequestMvEventHandler = HandlerDirector<ServiceRequestEventArgs>;
using SwigDirector_WarningMvEventHandler = HandlerDirector<OstrelLibraries::IviWarningEventArgs>;

// Handlers over a callable, which the bridge only frees and upcasts.
template <class Args>
class HandlerAdapter final : public OstrelLibraries::MvEventHandlerT<Args> {
 public:
  // The callable may be empty; OnEvent then does nothing.
  explicit HandlerAdapter(std::function<void(const Args&)> callable) : callable(std::move(callable)) {}
  void OnEvent(const Args& args) override {
    if (callable) callable(args);
  }
  // Two adapters are never the same, even when they wrap equal callables.
  bool IsSame(const OstrelLibraries::MvEventHandler& other) const override { return &other == this; }

 private:
  std::function<void(const Args&)> callable;
};

template <>
class HandlerAdapter<void> final : public OstrelLibraries::MvEventHandlerT<void> {
 public:
  explicit HandlerAdapter(std::function<void()> callable) : callable(std::move(callable)) {}
  void OnEvent() override {
    if (callable) callable();
  }
  bool IsSame(const OstrelLibraries::MvEventHandler& other) const override { return &other == this; }

 private:
  std::function<void()> callable;
};

}  // namespace Morvane::Orvix::Bridge
