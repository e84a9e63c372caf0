#pragma once

// Loads the VISA shared library at run time and binds the fifteen functions the driver may call,
// so that the driver starts, and simulates, on a machine without VISA. One loader per session that
// opens a real resource; the library is released when the loader is destroyed.

#include <atomic>
#include <string>

#include "driver/OrvixApiExport.h"
#include "driver/io/VisaTypes.h"

namespace Morvane::Visa {

class ORVIX_API VisaLoader {
 public:
  // Tries once to load the library by its bare name through the dynamic loader's own search; a
  // failure is dropped (IsLoaded() tells).
  VisaLoader();
  // Unloads the library, unless KeepLoaded was called. Closes no VISA session: that is the job of
  // whoever opened them.
  ~VisaLoader();
  VisaLoader(const VisaLoader&) = delete;
  VisaLoader& operator=(const VisaLoader&) = delete;

  bool IsLoaded() const { return library != nullptr; }
  // Leaves the library loaded for good: for a last release on VISA's own callback thread, which
  // returns into the library afterwards.
  void KeepLoaded() { keepLoaded = true; }

  // Binds the fifteen functions, loading the library once more if needed. The first one the library
  // does not export ends here with boost::system::system_error carrying the loader's text; the ones
  // bound before it stay bound.
  void Load();

  // One forwarding member per function except viFlush, returning VISA's status unchanged; calling one
  // that is not bound raises boost::bad_function_call.
#define ORVIX_VISA_FORWARD_Call(name, parameters) ViStatus name parameters;
#define ORVIX_VISA_FORWARD_Describe(name, parameters) void name parameters;
#define ORVIX_VISA_FORWARD_BindOnly(name, parameters)
#define ORVIX_VISA_FORWARD(use, name, parameters, arguments) ORVIX_VISA_FORWARD_##use(name, parameters)
  ORVIX_VISA_FUNCTIONS(ORVIX_VISA_FORWARD)
#undef ORVIX_VISA_FORWARD
#undef ORVIX_VISA_FORWARD_Call
#undef ORVIX_VISA_FORWARD_Describe
#undef ORVIX_VISA_FORWARD_BindOnly

 private:
  std::string libraryPath;
  void* library = nullptr;   // dlopen handle
  std::atomic<bool> keepLoaded{false};
  std::string loadError;     // the dynamic loader's text for the last failed load
#define ORVIX_VISA_SLOT(use, name, parameters, arguments) ViStatus(*name##Slot) parameters = nullptr;
  ORVIX_VISA_FUNCTIONS(ORVIX_VISA_SLOT)
#undef ORVIX_VISA_SLOT
};

}  // namespace Morvane::Visa
