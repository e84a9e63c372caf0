#pragma once

// The callbacks through which each .NET application domain receives the bridge's failures,
// strings and managed memory, kept per domain id. A flat function records a failure by calling
// one of them (the managed side throws it after the call returns: a pending exception).

#include <cxxabi.h>

#include <exception>
#include <functional>
#include <string>

#include "driver/OrvixApiExport.h"
#include "driver/framework/AnyVector.h"

namespace Morvane::Orvix::Bridge {

using ExceptionCallback = void (*)(const char* message);
using ArgumentExceptionCallback = void (*)(const char* message, const char* paramName);
using StringCallback = void* (*)(const char* text);
using AllocationFunction = void* (*)(void* block, int count);
using CSharpAllocationCallback_t = std::function<void*(void*, int)>;

// Codes of SetPendingException.
inline constexpr int kCodeOutOfMemory = -12;
inline constexpr int kCodeArgumentOutOfRange = -9;
inline constexpr int kCodeOverflow = -7;
inline constexpr int kCodeDivideByZero = -6;
inline constexpr int kCodeIndexOutOfRange = -4;
inline constexpr int kCodeStdException = -3;
inline constexpr int kCodeIo = -2;
inline constexpr int kCodeConversion = -10;

// Argument entries.
inline constexpr int kArgumentException = 0;
inline constexpr int kArgumentNullException = 1;
inline constexpr int kArgumentOutOfRangeException = 2;

// Records a pending exception of the calling domain by code (-9: the argument-out-of-range entry
// with a null parameter name; unknown codes: entry 0). A domain without the entry falls back to
// exception entry 0; without that, nothing is recorded.
ORVIX_API void SetPendingException(int code, const char* message);
ORVIX_API void SetPendingArgumentException(int index, const char* message, const char* paramName);
ORVIX_API void SetPendingExceptionFromStd(int code, const std::exception& e);
// "<type> : what()" with the exception's demangled dynamic type.
ORVIX_API std::string DescribeException(const std::exception& e);

// The calling domain's callback of the standard exception's kind with `e.what()`; a domain
// without it gets exception entry 0 with DescribeException(e).
ORVIX_API void RaiseRuntimeError(const std::exception& e);
ORVIX_API void RaiseOutOfRange(const std::exception& e);
ORVIX_API void RaiseInvalidArgument(const std::exception& e);

// The calling domain's managed string of `text`; std::out_of_range "invalid map<K, T> key" when
// the domain has no string callback.
ORVIX_API void* MakeManagedString(const char* text);

// The allocation line of the report; returns the number of domains with a helper.
ORVIX_API int ReportAllocationCallbacks(std::string& line);
ORVIX_API void InstallAllocationHelper(int domainId, CSharpAllocationCallback_t helper);
ORVIX_API void UninstallAllocationHelper(int domainId);

class ORVIX_API MemoryAllocation {
 public:
  // An empty, resizable byte array growing through the calling domain's allocation helper;
  // std::runtime_error when the domain has none.
  static Quenly::AnyVector<unsigned char> CreateAnyVectorByte();
};

// The failure that left a flat function (outside its own handlers): exception entry 0 of the
// calling domain with the text, when the id and the entry are known; otherwise dropped.
ORVIX_API void ReportEscapedFailure(const char* text);

// Runs `body`; whatever it throws is reported with ReportEscapedFailure and `fallback` returned.
template <class R, class Body>
R GuardExport(R fallback, Body&& body) {
  try {
    return body();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& e) {
    std::string text;
    try {
      text = DescribeException(e);
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (...) {
    }
    ReportEscapedFailure(text.c_str());
  } catch (...) {
    ReportEscapedFailure("Unknown error");
  }
  return fallback;
}

template <class Body>
void GuardExport(Body&& body) {
  GuardExport(0, [&] {
    body();
    return 0;
  });
}

}  // namespace Morvane::Orvix::Bridge

using Morvane::Orvix::Bridge::ArgumentExceptionCallback;
using Morvane::Orvix::Bridge::ExceptionCallback;

ORVIX_C_API void SWIGRegisterExceptionCallbacks_OrvixApi(
    int domainId, ExceptionCallback applicationException, ExceptionCallback arithmeticException,
    ExceptionCallback divideByZeroException, ExceptionCallback indexOutOfRangeException,
    ExceptionCallback invalidCastException, ExceptionCallback invalidOperationException,
    ExceptionCallback ioException, ExceptionCallback nullReferenceException,
    ExceptionCallback outOfMemoryException, ExceptionCallback overflowException,
    ExceptionCallback systemException);
ORVIX_C_API void SWIGRegisterExceptionArgumentCallbacks_OrvixApi(int domainId, ArgumentExceptionCallback argumentException,
                                                                 ArgumentExceptionCallback argumentNullException,
                                                                 ArgumentExceptionCallback argumentOutOfRangeException);
ORVIX_C_API void SWIGRegisterStringCallback_OrvixApi(int domainId, Morvane::Orvix::Bridge::StringCallback callback);
ORVIX_C_API void runtime_errorRegisterCallback(int domainId, ExceptionCallback callback);
ORVIX_C_API void out_of_rangeRegisterCallback(int domainId, ExceptionCallback callback);
ORVIX_C_API void invalid_argumentRegisterCallback(int domainId, ExceptionCallback callback);
ORVIX_C_API void AllocationRegisterCallback(int domainId, Morvane::Orvix::Bridge::AllocationFunction callback);
ORVIX_C_API void SWIGUnRegisterExceptionCallbacks_OrvixApi(int domainId);
ORVIX_C_API void SWIGUnRegisterExceptionArgumentCallbacks_OrvixApi(int domainId);
ORVIX_C_API void SWIGUnRegisterStringCallback_OrvixApi(int domainId);
ORVIX_C_API void runtime_errorUnRegisterCallback(int domainId);
ORVIX_C_API void out_of_rangeUnRegisterCallback(int domainId);
ORVIX_C_API void invalid_argumentUnRegisterCallback(int domainId);
ORVIX_C_API void AllocationUnRegisterCallback(int domainId);
// One line per table with its domains, then the allocation line and an empty line, as a managed
// string in *text; returns the number of domains, -1 (nothing written) when the tables disagree.
ORVIX_C_API int SWIGReportExceptionCallbacks_OrvixApi(void** text);
