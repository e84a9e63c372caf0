/*
 * Turns the exception currently being handled into a pending exception for the .NET caller through
 * the bridge's callbacks. The collection proxies use a variant that maps range and argument
 * failures first and then falls back to the standard sequence.
 */
#include "bridge/dotnet/FlatCall.h"

namespace Morvane::Orvix::Bridge::Flat {

void HandleCurrentException() {
  try {
    throw;
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::runtime_error& e) {
    RaiseRuntimeError(e);
  } catch (const std::out_of_range& e) {
    RaiseOutOfRange(e);
  } catch (const std::invalid_argument& e) {
    RaiseInvalidArgument(e);
  } catch (const std::exception& e) {
    SetPendingExceptionFromStd(kCodeStdException, e);
  } catch (...) {
    SetPendingException(0, "Unknown error");
  }
}

void HandleCurrentListException() {
  try {
    throw;
  } catch (const std::out_of_range& e) {
    SetPendingArgumentException(kArgumentOutOfRangeException, nullptr, e.what());
  } catch (const std::invalid_argument& e) {
    SetPendingArgumentException(kArgumentException, e.what(), "");
  } catch (...) {
    HandleCurrentException();
  }
}

// Returning false lets an argument shape write `return RefuseNull(...)` as its refusal.
bool RefuseNull(const char* message) {
  SetPendingArgumentException(kArgumentNullException, message, nullptr);
  return false;
}

}  // namespace Morvane::Orvix::Bridge::Flat

ORVIX_C_API int CSharp_MorvanefOrvixfBridge_USE_PINNING_FOR_BYTE_ARRAY_MARSHALING_get___() { return 1; }
