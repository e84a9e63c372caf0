#include "bridge/dotnet/AppDomain.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>

#include "bridge/dotnet/Callbacks.h"

namespace Morvane::Orvix::Bridge {

ClrCallFailure::ClrCallFailure(std::string call, std::string systemText)
    : call(std::move(call)), systemText(std::move(systemText)) {}

const char* ClrCallFailure::what() const noexcept { return systemText.c_str(); }

AppDomainProvider::~AppDomainProvider() = default;

namespace {

// How many objects the dynamic loader has added to the process so far.
unsigned long long ObjectsLoaded() {
  unsigned long long added = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        *static_cast<unsigned long long*>(out) = info->dlpi_adds;
        return 1;  // every entry carries the same count
      },
      &added);
  return added;
}

// Mono, found through its embedding functions in the running process: the mono program exports
// them, and so does the runtime library a program embeds. Mono numbers its root domain 0 and each
// domain created later from 1. A failed symbol lookup costs more than a whole flat call, so the
// process is searched again only after it has loaded another object.
class MonoProvider final : public AppDomainProvider {
 public:
  bool Attach() override {
    // Counted before the search, so that an object loaded during it is searched next time; kept
    // only for a search that failed, so that callers meanwhile wait for one that succeeds.
    const unsigned long long loaded = ObjectsLoaded();
    void* get = dlsym(RTLD_DEFAULT, "mono_domain_get");
    void* getId = dlsym(RTLD_DEFAULT, "mono_domain_get_id");
    if (get == nullptr || getId == nullptr) {
      loadedAtLastSearch.store(loaded, std::memory_order_relaxed);
      return false;
    }
    domainGet = reinterpret_cast<DomainGet>(get);
    domainGetId = reinterpret_cast<DomainGetId>(getId);
    return true;
  }

  // A thread Mono does not know (the VISA library's, a native caller's) has no current domain
  // and counts as the root domain, 0.
  int CurrentDomainId() override {
    void* domain = domainGet();
    return domain == nullptr ? 0 : domainGetId(domain);
  }

  [[nodiscard]] bool MayAttach() const override {
    return ObjectsLoaded() != loadedAtLastSearch.load(std::memory_order_relaxed);
  }

 private:
  using DomainGet = void* (*)();
  using DomainGetId = std::int32_t (*)(void*);
  // Written before the attach is published, read only after it.
  DomainGet domainGet = nullptr;
  DomainGetId domainGetId = nullptr;
  std::atomic<unsigned long long> loadedAtLastSearch{std::numeric_limits<unsigned long long>::max()};
};

struct RuntimeWrapper {
  std::shared_ptr<AppDomainProvider> owned = std::make_shared<MonoProvider>();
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
      // Where no runtime can have come since the last try, lookups never contend here.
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
  wrapper.owned = provider ? std::move(provider) : std::make_shared<MonoProvider>();
  wrapper.provider.store(wrapper.owned.get(), std::memory_order_release);
  wrapper.initialized.store(false, std::memory_order_release);
}

}  // namespace Morvane::Orvix::Bridge

ORVIX_C_API int GetCurrentAppDomainID() {
  return Morvane::Orvix::Bridge::GuardExport(-1, [] { return Morvane::Orvix::Bridge::CurrentAppDomainId(); });
}
