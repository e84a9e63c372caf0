#pragma once

// Callee side of the flat C convention: runs a flat function's work and turns anything it
// throws into the error record. Used only inside LumoCore, so the six type names below are
// LumoCore's static texts.

#include <cxxabi.h>

#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "core/CApiError.h"

namespace Morvane::Lumo::Internal {

inline void fillCApiError(CApiErrorInfo* info, const char* type, const char* what) noexcept {
  info->exceptionType = type;
  info->message[0] = '\0';
  std::strncat(info->message, what, kCApiMessageMax);
}

// runCApi(info, work) => work() on success; on failure the record is filled and the
// function's zero result (value-initialised Result, or nothing for void) comes back.
// Thread cancellation (forced unwinding) is rethrown, never swallowed.
template <class Work>
auto runCApi(CApiErrorInfo* info, Work&& work) noexcept(false) -> decltype(work()) {
  using Result = decltype(work());
  info->exceptionType = nullptr;
  info->message[0] = '\0';
  try {
    return work();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::bad_alloc& e) {
    fillCApiError(info, "bad_alloc", e.what());
  } catch (const std::out_of_range& e) {
    fillCApiError(info, "out_of_range", e.what());
  } catch (const std::invalid_argument& e) {
    fillCApiError(info, "invalid_argument", e.what());
  } catch (const std::length_error& e) {
    fillCApiError(info, "length_error", e.what());
  } catch (const std::runtime_error& e) {
    fillCApiError(info, "runtime_error", e.what());
  } catch (const std::exception& e) {
    fillCApiError(info, "exception", e.what());
  } catch (...) {
    fillCApiError(info, "exception", "unknown exception");
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace Morvane::Lumo::Internal
