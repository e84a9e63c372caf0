#pragma once

// ORVIX_API marks what OrvixApi exports (public classes, flat functions for .NET callers);
// everything else in the library is hidden.
#if defined(_WIN32)
#  define ORVIX_LOCAL
#  if defined(ORVIXAPI_BUILDING)
#    define ORVIX_API __declspec(dllexport)
#  else
#    define ORVIX_API __declspec(dllimport)
#  endif
#else
#  define ORVIX_API __attribute__((visibility("default")))
// A member of an exported class that stays inside the library.
#  define ORVIX_LOCAL __attribute__((visibility("hidden")))
#endif

#define ORVIX_C_API extern "C" ORVIX_API
