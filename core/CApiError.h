#pragma once

// The error record of LumoCore's flat C functions and the client half of the convention:
// a flat function never throws; it describes the failure in a CApiErrorInfo that the
// caller owns, and the caller's inline code turns the record back into an exception.

#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace Morvane::Lumo::Internal {

// Lives on the caller's stack for one call. exceptionType is null on success; otherwise
// it points at one of six static texts owned by LumoCore and message holds at most 199
// characters followed by a zero byte.
struct CApiErrorInfo {
  const char* exceptionType;
  char message[200];
};
static_assert(sizeof(CApiErrorInfo) == 208, "the record crosses library boundaries");
static_assert(offsetof(CApiErrorInfo, message) == 8);

inline constexpr std::size_t kCApiMessageMax = 199;

// Client side, failure path only: throws the standard exception the record names.
// The comparison texts are compared by content because the record's texts belong to
// LumoCore while this code is compiled into every client.
[[noreturn]] inline void rethrowCApiError(const CApiErrorInfo& info) {
  static const std::string names[] = {"bad_alloc",    "out_of_range",  "invalid_argument",
                                      "length_error", "runtime_error", "exception"};
  const std::size_t len = std::strlen(info.exceptionType);
  auto is = [&](const std::string& name) {
    return name.size() == len && std::memcmp(name.data(), info.exceptionType, len) == 0;
  };
  if (is(names[0])) throw std::bad_alloc();
  if (is(names[1])) throw std::out_of_range(info.message);
  if (is(names[2])) throw std::invalid_argument(info.message);
  if (is(names[3])) throw std::length_error(info.message);
  if (is(names[4]) || is(names[5])) throw std::runtime_error(info.message);
  throw std::runtime_error("Unrecognized exception type");
}

// Client side, after every flat call: one null test on success.
inline void checkCApiError(const CApiErrorInfo& info) {
  if (info.exceptionType != nullptr) [[unlikely]]
    rethrowCApiError(info);
}

}  // namespace Morvane::Lumo::Internal
