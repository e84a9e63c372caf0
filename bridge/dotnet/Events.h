/*
 * Declares the C entry points through which managed code creates, connects, compares, frees and
 * upcasts event handlers, and creates, subscribes to, unsubscribes from and raises events. Handler
 * handles are addresses of heap std::shared_ptr objects, while event handles are plain event
 * pointers. One macro declares the shared set for each handler and event pair. The OnEvent and
 * execute exports are declared separately, because only the argument-carrying kinds take an
 * argument handle.
 */
#pragma once

// Flat functions of the events and their handlers (handler handles are shared handles of the
// handler class, event handles plain pointers to the event).

#include "bridge/dotnet/Directors.h"

// The exports each handler and its event share.
#define ORVIX_BRIDGE_DECLARE_EVENT_EXPORTS(H, E, ARGS)                                                         \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_##H##___();                                                \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_##H##_director_connect___(                                      \
      void* handle, Morvane::Orvix::Bridge::DirectorBase<ARGS>::OnEventFunction onEvent,                       \
      Morvane::Orvix::Bridge::DirectorBase<ARGS>::IsSameFunction isSame,                                       \
      Morvane::Orvix::Bridge::DirectorBase<ARGS>::IsOwnFunction isOwn);                                        \
  ORVIX_C_API unsigned int CSharp_MorvanefOrvixfBridge_##H##_IsSame___(void* handle, void* other);            \
  ORVIX_C_API unsigned int CSharp_MorvanefOrvixfBridge_##H##_IsOwn___(void* handle);                          \
  ORVIX_C_API unsigned int CSharp_MorvanefOrvixfBridge_##H##_IsOwnSwigExplicit##H##___(void* handle);         \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_##H##___(void* handle);                                  \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_##H##Adapter___(void* handle);                           \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_##H##Adapter_SWIGSmartPtrUpcast___(void* handle);              \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_##E##___();                                                \
  ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_##E##___(void* event);                                   \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_##E##_addition_assign___(void* event, void* handler);         \
  ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_##E##_subtraction_assign___(void* event, void* handler);

// Three handler and event pairs, one with no arguments and two with argument types; the names
// built here must match the definitions that the matching macro produces in Events.cpp.
ORVIX_BRIDGE_DECLARE_EVENT_EXPORTS(MvEventHandler, MvEvent, void)
ORVIX_BRIDGE_DECLARE_EVENT_EXPORTS(ServiceRequestMvEventHandler, ServiceRequestMvEvent, Morvane::Orvix::ServiceRequestEventArgs)
ORVIX_BRIDGE_DECLARE_EVENT_EXPORTS(WarningMvEventHandler, WarningMvEvent, Morvane::OstrelLibraries::IviWarningEventArgs)

ORVIX_C_API void CSharp_MorvanefOrvixfBridge_MvEventHandler_OnEvent___(void* handle);
// args is a pointer to the arguments object; a null one is refused with the kArgsNull text of its
// handler class.
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_ServiceRequestMvEventHandler_OnEvent___(void* handle, void* args);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_WarningMvEventHandler_OnEvent___(void* handle, void* args);
// Takes only the event handle, because MvEvent carries no arguments.
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_MvEvent_execute___(void* event);
// Raises the event for each subscribed handler with the arguments that args points to.
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_ServiceRequestMvEvent_execute___(void* event, void* args);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_WarningMvEvent_execute___(void* event, void* args);
