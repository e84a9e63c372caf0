#pragma once

// LUMO_API marks what LumoCore exports; everything else in the library is hidden.
// LUMO_C_API additionally gives a flat function C linkage.
#if defined(_WIN32)
#  if defined(LUMOCORE_BUILDING)
#    define LUMO_API __declspec(dllexport)
#  else
#    define LUMO_API __declspec(dllimport)
#  endif
#else
#  define LUMO_API __attribute__((visibility("default")))
#endif

#define LUMO_C_API extern "C" LUMO_API
