#pragma once

// Which .NET application domain is calling. Every callback table of the bridge is kept per
// domain; a process without a loaded .NET runtime calls from domain 0, so native callers register
// their callbacks under 0.

#include <memory>
#include <stdexcept>
#include <string>

#include "driver/OrvixApiExport.h"

namespace Morvane::Orvix::Bridge {

// A failed call into the runtime's hosting interfaces: the call's name and the system's text for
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

// Stands for the .NET runtime hosting interfaces.
class AppDomainProvider {
 public:
  virtual ~AppDomainProvider();
  // Finds a runtime already loaded in the process (never loads one): true once its host is held.
  // A failed step throws ClrCallFailure ("CLRCreateInstance", "GetInterface").
  virtual bool Attach() = 0;
  // The calling domain's id; a failure throws ClrCallFailure ("GetCurrentAppDomainId").
  virtual int CurrentDomainId() = 0;
  // Whether Attach may ever succeed; retries of such providers are serialized.
  [[nodiscard]] virtual bool MayAttach() const { return true; }
};

// The calling domain's id, 0 without a loaded runtime. Until a runtime has been found every call
// tries to attach again; the id itself is asked for at every call. Failures become
// std::runtime_error "<call> failed in CLRRuntimeWrapper, error message: <text>".
ORVIX_API int CurrentAppDomainId();

// Replaces the runtime (null: the built-in one, which finds none) and forgets an earlier attach.
// Not to be called while flat functions run. Not exported, like the two classes above: the tests
// reach them by linking the library's objects.
void SetAppDomainProviderForTesting(std::shared_ptr<AppDomainProvider> provider);

}  // namespace Morvane::Orvix::Bridge

// The calling domain's id, under which it registers its callbacks; -1 when the query fails.
ORVIX_C_API int GetCurrentAppDomainID();
