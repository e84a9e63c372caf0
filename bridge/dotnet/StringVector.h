/*
 * Declares the flat C entry points behind the .NET StringVector proxy, one per proxy operation.
 * Each takes or returns the list as an untyped pointer to a heap std::vector<std::string>, and
 * strings cross as zero-terminated char pointers. A list comes from one of the four constructors,
 * GetRange or Repeat, is passed as the first argument of the member functions, and is released
 * through delete_StringVector___. Indices and counts are int, while size, capacity and reserve use
 * std::uint32_t.
 */
#pragma once

// Flat functions of the .NET StringVector: a heap std::vector<std::string> behind a plain pointer.

#include <cstdint>

#include "driver/OrvixApiExport.h"

// Four constructors: an empty list, a copy of another list, an empty list with reserved capacity,
// and a list of `count` copies of `value`.
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_0___();
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_1___(void* values);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_2___(int capacity);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_3___(std::uint32_t count, const char* value);
// Releases a list obtained from a constructor, GetRange or Repeat.
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_delete_StringVector___(void* list);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_Clear___(void* list);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_Add___(void* list, const char* value);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_AddRange___(void* list, void* values);
ORVIX_C_API std::uint32_t CSharp_MorvanefOrvixfBridge_StringVector_size___(void* list);
ORVIX_C_API std::uint32_t CSharp_MorvanefOrvixfBridge_StringVector_capacity___(void* list);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_reserve___(void* list, std::uint32_t n);
// Both item getters take a position from 0 up to size minus 1 and return the element as a
// pointer-sized result.
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_StringVector_getitemcopy___(void* list, int index);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_StringVector_getitem___(void* list, int index);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_setitem___(void* list, int index, const char* value);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_StringVector_GetRange___(void* list, int index, int count);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_Insert___(void* list, int index, const char* value);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_InsertRange___(void* list, int index, void* values);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_RemoveAt___(void* list, int index);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_RemoveRange___(void* list, int index, int count);
ORVIX_C_API void* CSharp_MorvanefOrvixfBridge_StringVector_Repeat___(const char* value, int count);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_Reverse__SWIG_0___(void* list);
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_Reverse__SWIG_1___(void* list, int index, int count);
// Overwrites elements in place from `index`, so the list never grows.
ORVIX_C_API void CSharp_MorvanefOrvixfBridge_StringVector_SetRange___(void* list, int index, void* values);
// Contains and Remove report their outcome as an unsigned int.
ORVIX_C_API unsigned int CSharp_MorvanefOrvixfBridge_StringVector_Contains___(void* list, const char* value);
ORVIX_C_API int CSharp_MorvanefOrvixfBridge_StringVector_IndexOf___(void* list, const char* value);
// IndexOf and LastIndexOf return -1 when no element equals `value`.
ORVIX_C_API int CSharp_MorvanefOrvixfBridge_StringVector_LastIndexOf___(void* list, const char* value);
ORVIX_C_API unsigned int CSharp_MorvanefOrvixfBridge_StringVector_Remove___(void* list, const char* value);
