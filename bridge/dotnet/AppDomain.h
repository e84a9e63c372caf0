#pragma once

// Which .NET application domain is calling. Every callback table of the bridge is kept per
// domain. The ids come from a managed runtime already loaded in the process (on Linux, Mono);
// without one every caller is domain 0, so native callers register their callbacks under 0.

#include <memory>
#include <stdexcept>
#include <string>

#include "driver/OrvixApiExport.h"

namespace Morvane::Orvix::Bridge {

// The calling domain's id, 0 without a loaded runtime and on a thread the runtime does not know.
// Until a runtime has been found, a call looks for one again when the process has loaded a
// library since the last look; once found it is kept, and the id itself is asked for at every
// call. A failing provider's failure becomes std::runtime_error
// "<call> failed in CLRRuntimeWrapper, error message: <text>".
ORVIX_API int CurrentAppDomainId();

// What follows stays inside the library (it is not exported); the tests reach it by linking the
// library's objects.

// A failed call into a runtime's hosting interfaces: the call's name and the system's text for
// the result code, as the system gives it (a trailing line break included).
class ClrCallFailure : public std::exception {
 public:
  ClrCallFailure(std::string call, std::string systemText);
  [[nodiscard]] const char* what() const noexcept override;
  [[nodiscard]] const std::string& Call() const { return call; }
  [[nodiscard]] const std::string& SystemText() const { return systemText; }

 private:
  std::string call;
  std::string systemText;
};

// A managed runtime's answer to "which domain is calling".
class AppDomainProvider {
 public:
  virtual ~AppDomainProvider();
  // Finds a runtime already loaded in the process (never loads one): true once it is held.
  // A failed step may throw ClrCallFailure.
  virtual bool Attach() = 0;
  // The calling domain's id; a failure may throw ClrCallFailure.
  virtual int CurrentDomainId() = 0;
  // Whether an attach may succeed now where the last one failed; asked before every retry, so
  // it is cheap. The retries it lets through are serialized.
  [[nodiscard]] virtual bool MayAttach() const { return true; }
};

// Replaces the provider (null: the built-in one, which looks for Mono) and forgets an earlier
// attach. Not to be called while flat functions run.
void SetAppDomainProviderForTesting(std::shared_ptr<AppDomainProvider> provider);

}  // namespace Morvane::Orvix::Bridge

// The calling domain's id, under which it registers its callbacks; -1 when the query fails.
ORVIX_C_API int GetCurrentAppDomainID();
