// Events and their handlers for .NET callers: directors created and connected by managed code,
// events made, subscribed to, unsubscribed from and raised.

#include "bridge/dotnet/Events.h"
#include "bridge/dotnet/FlatCall.h"

namespace {

using namespace Morvane::Orvix::Bridge;
using namespace Morvane::Orvix::Bridge::Flat;
namespace lib = Morvane::OstrelLibraries;

// Handler and Event name the OstrelLibraries templates.
template <class Args>
using Handler = lib::MvEventHandlerT<Args>;
template <class Args>
using Event = lib::MvEventT<Args>;

// The handler of IsSame's other handle: null or empty is refused with the class's own text.
template <class Args>
struct OtherHandlerArg {
  // Appended to the handler class name to form the null-reference text.
  static constexpr std::string_view kSuffix = " const & reference is null";
  using Wire = void*;
  using Held = Handler<Args>*;
  static bool Load(Wire wire, Held& held) {
    // The wire is the address of a std::shared_ptr handle, so both a null wire and a handle
    // holding an empty pointer leave held null.
    held = wire == nullptr ? nullptr : static_cast<std::shared_ptr<Handler<Args>>*>(wire)->get();
    // Example: with Args void the text is "Morvane::OstrelLibraries::MvEventHandler const &
    // reference is null"; Load returns what RefuseNull returns.
    if (held == nullptr) return RefuseNull((std::string(HandlerNames<Args>::kClass) + std::string(kSuffix)).c_str());
    return true;
  }
  // Dereferences held, which is non-null whenever Load returned true.
  static const Handler<Args>& Pass(Held& held) { return *held; }
  // Writes nothing back to the wire.
  static void Store(Wire, Held&) {}
};

// Uses the argument-null text of HandlerNames, so only Args with a kArgsNull entry can use it;
// that rules out void.
template <class Args>
using EventArgsArg = ObjectRefArg<const Args, HandlerNames<Args>::kArgsNull>;

template <class Args>
void* NewDirector() {
  return Function<PointerResult, StandardCatch>::Run([]() -> void* {
    // The handle is the address of a new heap std::shared_ptr to the handler base, which holds the
    // director; the delete export frees it through DeleteShared.
    return new std::shared_ptr<Handler<Args>>(std::make_shared<HandlerDirector<Args>>());
  });
}

template <class Args>
void ConnectDirector(void* handle, typename DirectorBase<Args>::OnEventFunction onEvent,
                     typename DirectorBase<Args>::IsSameFunction isSame, typename DirectorBase<Args>::IsOwnFunction isOwn) {
  // Any throw from the body goes to ReportEscapedFailure, and nothing is returned.
  GuardExport([&] {
    // A null handle is ignored without reporting anything.
    if (handle == nullptr) return;
    // A handle that holds an adapter or another handler casts to null, so Connect is skipped
    // without an error.
    auto* director = dynamic_cast<HandlerDirector<Args>*>(static_cast<std::shared_ptr<Handler<Args>>*>(handle)->get());
    if (director != nullptr) director->Connect(onEvent, isSame, isOwn);
  });
}

template <class Args>
unsigned int IsSame(void* handle, void* other) {
  // On a director this calls the managed IsSame delegate; on an adapter it compares addresses.
  return Export<BoolResult, Shared<Handler<Args>>, OtherHandlerArg<Args>>::Run(
      [](Handler<Args>& self, const Handler<Args>& that) { return self.IsSame(that); }, handle, other);
}

template <class Args>
unsigned int IsOwn(void* handle) {
  return Export<BoolResult, Shared<Handler<Args>>>::Run([](Handler<Args>& self) { return self.IsOwn(); }, handle);
}

// The base class's answer, without any delegate.
template <class Args>
unsigned int IsOwnExplicit(void* handle) {
  // The qualified call bypasses virtual dispatch, so neither a director's override nor its isOwn
  // delegate is consulted.
  return Export<BoolResult, Shared<Handler<Args>>>::Run(
      [](Handler<Args>& self) { return self.lib::MvEventHandler::IsOwn(); }, handle);
}

template <class Args>
void* NewEvent() {
  // Event handles are plain heap pointers freed by DeleteObject, unlike the shared handles of
  // handlers.
  return Function<PointerResult, StandardCatch>::Run([]() -> void* { return new Event<Args>(); });
}

template <class Args>
void* Subscribe(void* event, void* handler) {
  // The result is the address of the event reference that operator+= returns, handed back to
  // managed code as a pointer.
  return Export<PointerResult, Object<Event<Args>>, SharedArg<Handler<Args>>>::Run(
      [](Event<Args>& self, const std::shared_ptr<Handler<Args>>& added) -> void* { return &(self += added); }, event,
      handler);
}

template <class Args>
void* Unsubscribe(void* event, void* handler) {
  // Like Subscribe, but returns the address of the reference that operator-= returns.
  return Export<PointerResult, Object<Event<Args>>, SharedArg<Handler<Args>>>::Run(
      [](Event<Args>& self, const std::shared_ptr<Handler<Args>>& removed) -> void* { return &(self -= removed); },
      event, handler);
}

template <class Args>
void OnEventWith(void* handle, void* args) {
  // Calls the handler directly, without going through any event.
  Export<VoidResult, Shared<Handler<Args>>, EventArgsArg<Args>>::Run(
      [](Handler<Args>& self, const Args& value) { self.OnEvent(value); }, handle, args);
}

template <class Args>
void RaiseWith(void* event, void* args) {
  // Raises the event with the arguments the handle points to.
  Export<VoidResult, Object<Event<Args>>, EventArgsArg<Args>>::Run(
      [](Event<Args>& self, const Args& value) { self.Raise(value); }, event, args);
}

}  // namespace


// The 14 exports every handler and its event share.
#define ORVIX_BRIDGE_EVENT_EXPORTS(H, E, ARGS)                                                                 \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_##H##___() { return NewDirector<ARGS>(); }                 \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_##H##_director_connect___(                                      \
      void* handle, DirectorBase<ARGS>::OnEventFunction onEvent, DirectorBase<ARGS>::IsSameFunction isSame,    \
      DirectorBase<ARGS>::IsOwnFunction isOwn) {                                                               \
    ConnectDirector<ARGS>(handle, onEvent, isSame, isOwn);                                                     \
  }                                                                                                            \
  ORVIX_C_API unsigned int CSharp_MorvanefOrvixfBridge_##H##_IsSame___(void* handle, void* other) {            \
    return IsSame<ARGS>(handle, other);                                                                        \
  }                                                                                                            \
  ORVIX_C_API unsigned int CSharp_MorvanefOrvixfBridge_##H##_IsOwn___(void* handle) { return IsOwn<ARGS>(handle); } \
  ORVIX_C_API unsigned int CSharp_MorvanefOrvixfBridge_##H##_IsOwnSwigExplicit##H##___(void* handle) {         \
    return IsOwnExplicit<ARGS>(handle);                                                                        \
  }                                                                                                            \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_##H##___(void* handle) { DeleteShared<Handler<ARGS>>(handle); } \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_##H##Adapter___(void* handle) {                          \
    DeleteShared<HandlerAdapter<ARGS>>(handle);                                                                \
  }                                                                                                            \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_##H##Adapter_SWIGSmartPtrUpcast___(void* handle) {             \
    return Upcast<HandlerAdapter<ARGS>, Handler<ARGS>>(handle);                                                \
  }                                                                                                            \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_##E##___() { return NewEvent<ARGS>(); }                    \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_##E##___(void* event) { DeleteObject<Event<ARGS>>(event); } \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_##E##_addition_assign___(void* event, void* handler) {         \
    return Subscribe<ARGS>(event, handler);                                                                    \
  }                                                                                                            \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_##E##_subtraction_assign___(void* event, void* handler) {      \
    return Unsubscribe<ARGS>(event, handler);                                                                  \
  }

// OnEvent and raise of the events with an argument.
#define ORVIX_BRIDGE_EVENT_ARGS_EXPORTS(H, E, ARGS)                                                          \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_##H##_OnEvent___(void* handle, void* args) {                  \
    OnEventWith<ARGS>(handle, args);                                                                         \
  }                                                                                                          \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_##E##_execute___(void* event, void* args) { RaiseWith<ARGS>(event, args); }

using ServiceRequestArgs = Morvane::Orvix::ServiceRequestEventArgs;
using WarningArgs = Morvane::OstrelLibraries::IviWarningEventArgs;

// For void the OnEvent and execute exports take no argument handle, so they are written out below
// instead of coming from the ARGS macro.
ORVIX_BRIDGE_EVENT_EXPORTS(MvEventHandler, MvEvent, void)
ORVIX_BRIDGE_EVENT_EXPORTS(ServiceRequestMvEventHandler, ServiceRequestMvEvent, ServiceRequestArgs)
ORVIX_BRIDGE_EVENT_EXPORTS(WarningMvEventHandler, WarningMvEvent, WarningArgs)
ORVIX_BRIDGE_EVENT_ARGS_EXPORTS(ServiceRequestMvEventHandler, ServiceRequestMvEvent, ServiceRequestArgs)
ORVIX_BRIDGE_EVENT_ARGS_EXPORTS(WarningMvEventHandler, WarningMvEvent, WarningArgs)

ORVIX_C_API void CSharp_MorvanefOrvixfBridge_MvEventHandler_OnEvent___(void* handle) {
  // Calls the handler with no arguments; on a director this runs the connected OnEvent delegate or
  // throws.
  Export<VoidResult, Shared<Handler<void>>>::Run([](Handler<void>& self) { self.OnEvent(); }, handle);
}

// Raises the argument-less event through Raise.
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_MvEvent_execute___(void* event) {
  Export<VoidResult, Object<Event<void>>>::Run([](Event<void>& self) { self.Raise(); }, event);
}
