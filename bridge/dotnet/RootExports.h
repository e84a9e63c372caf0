/*
 * Declares the C-linkage entry points the managed side binds to for the root, the channel
 * dictionary and the two event-argument classes. The root and the collection cross as pointers to
 * heap std::shared_ptr objects; the event arguments and the iterator cross as plain heap pointers.
 * Each delete_ function frees the handle its new_ counterpart returned. An iterator from
 * create_iterator_begin is advanced by each get_next_key call and must be freed by
 * destroy_iterator with a collection handle that loads. Calls refused by a check return null or
 * zero, with the exception pending.
 */
#pragma once

// Flat functions of the root object (shared handle of Orvix), the channel collection
// (RepCapCollectionTOrvixOutputChannel) and the event-argument value classes (object handles).
// The root's accessors of the first-level handles (Orvix_<Accessor>) are generated from the
// member table with the functions of every class, in FlatExports.h.

#include "bridge/dotnet/FlatExports.h"
#include "driver/OrvixApiExport.h"

// The flags cross as unsigned int, any nonzero being true.
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_Orvix__SWIG_0___(const char* resourceName, unsigned int idQuery, unsigned int reset);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_Orvix__SWIG_1___(const char* resourceName, unsigned int idQuery, unsigned int reset, const char* options);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_Orvix__SWIG_2___(void* instance);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_Orvix___(void* self);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_Orvix_Close___(void* self);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_Orvix_GetInstance___(void* self);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_Orvix_GetDynamicRepCapNames___(void* self, const char* repCapName, void* names);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_RepCapCollectionTOrvixOutputChannel___();
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_RepCapCollectionTOrvixOutputChannel___(void* self);
ORVIX_C_API int CSharp_MorvanefOrvixfBridge_RepCapCollectionTOrvixOutputChannel_size___(void* self);
// Returns null with a pending exception for a missing name, and null with no exception when the
// slot holds an empty pointer.
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_RepCapCollectionTOrvixOutputChannel_getitem___(void* self, const char* name);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_RepCapCollectionTOrvixOutputChannel_setitem___(void* self, const char* name, void* channel);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_RepCapCollectionTOrvixOutputChannel_create_iterator_begin___(void* self);
// Returns a new managed string, or null once the iterator has reached the end.
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_RepCapCollectionTOrvixOutputChannel_get_next_key___(void* self, void* iterator);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_RepCapCollectionTOrvixOutputChannel_destroy_iterator___(void* self, void* iterator);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_ServiceRequestEventArgs__SWIG_0___(void* other);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_ServiceRequestEventArgs__SWIG_1___(int statusByte);
ORVIX_C_API int CSharp_MorvanefOrvixfBridge_ServiceRequestEventArgs_GetStatusByte___(void* self);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_ServiceRequestEventArgs___(void* self);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_IviWarningEventArgs__SWIG_0___(const char* code);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_IviWarningEventArgs__SWIG_1___(const char* code, const char* text);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_IviWarningEventArgs_GetCode___(void* self);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_IviWarningEventArgs_GetText___(void* self);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_IviWarningEventArgs___(void* self);
