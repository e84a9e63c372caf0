#include "bridge/dotnet/AppDomain.h"

#include <atomic>
#include <mutex>

#include "bridge/dotnet/Callbacks.h"

namespace Morvane::Orvix::Bridge {

ClrCallFailure::ClrCallFailure(std::string call, std::string systemText)
    : call(std::move(call)), systemText(std::move(systemText)) {}

const char* ClrCallFailure::what() const noexcept { return systemText.c_str(); }

AppDomainProvider::~AppDomainProvider() = default;

namespace {

// Linux has no .NET hosting interfaces to find a runtime through: every caller is domain 0.
class NoRuntimeProvider final : public AppDomainProvider {
 public:
  bool Attach() override { return false; }
  int CurrentDomainId() override { return 0; }
  [[nodiscard]] bool MayAttach() const override { return false; }
};

struct RuntimeWrapper {
  std::shared_ptr<AppDomainProvider> owned = std::make_shared<NoRuntimeProvider>();
  std::atomic<AppDomainProvider*> provider{owned.get()};
  std::atomic<bool> initialized{false};
  std::mutex attachMutex;
};

// Nothing attaches while the library loads: the first lookup does.
RuntimeWrapper& Wrapper() {
  static RuntimeWrapper wrapper;
  return wrapper;
}

std::runtime_error ClrError(const ClrCallFailure& failure) {
  std::string text = failure.SystemText();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return std::runtime_error(failure.Call() + " failed in CLRRuntimeWrapper, error message: " + text);
}

}  // namespace

int CurrentAppDomainId() {
  RuntimeWrapper& wrapper = Wrapper();
  AppDomainProvider* provider = wrapper.provider.load(std::memory_order_acquire);
  try {
    if (!wrapper.initialized.load(std::memory_order_acquire)) {
      // The built-in provider answers "no runtime" at once, so lookups never contend here.
      if (!provider->MayAttach()) return 0;
      std::lock_guard lock(wrapper.attachMutex);
      if (!wrapper.initialized.load(std::memory_order_relaxed)) {
        if (!provider->Attach()) return 0;
        wrapper.initialized.store(true, std::memory_order_release);
      }
    }
    return provider->CurrentDomainId();
  } catch (const ClrCallFailure& failure) {
    throw ClrError(failure);
  }
}

void SetAppDomainProviderForTesting(std::shared_ptr<AppDomainProvider> provider) {
  RuntimeWrapper& wrapper = Wrapper();
  std::lock_guard lock(wrapper.attachMutex);
  wrapper.owned = provider ? std::move(provider) : std::make_shared<NoRuntimeProvider>();
  wrapper.provider.store(wrapper.owned.get(), std::memory_order_release);
  wrapper.initialized.store(false, std::memory_order_release);
}

}  // namespace Morvane::Orvix::Bridge

ORVIX_C_API int GetCurrentAppDomainID() {
  return Morvane::Orvix::Bridge::GuardExport(-1, [] { return Morvane::Orvix::Bridge::CurrentAppDomainId(); });
}
