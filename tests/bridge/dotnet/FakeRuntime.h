#pragma once

// A scriptable stand-in for a managed runtime (domain ids per thread, a late attach, failures),
// installed as the bridge's calling-domain provider for the life of a FakeRuntime. The provider
// is the library's own, not exported: the test program links the library's objects.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "bridge/dotnet/AppDomain.h"

namespace Morvane::Test {

// Attaches at the `attachAt`-th try (0: never), answers the id of the calling thread
// (`defaultId` for threads not given one), and fails where told to.
class FakeAppDomainProvider final : public Orvix::Bridge::AppDomainProvider {
 public:
  bool Attach() override {
    const int n = ++attaches;
    if (attachFailure) throw *attachFailure;
    return attachAt != 0 && n >= attachAt;
  }
  int CurrentDomainId() override {
    ++idQueries;
    if (idFailure) throw *idFailure;
    std::lock_guard lock(mutex);
    auto it = threadIds.find(std::this_thread::get_id());
    return it == threadIds.end() ? defaultId : it->second;
  }
  void SetThreadId(int id) {
    std::lock_guard lock(mutex);
    threadIds[std::this_thread::get_id()] = id;
  }

  int attachAt = 1;
  int defaultId = 0;
  std::atomic<int> attaches{0};
  std::atomic<int> idQueries{0};
  std::optional<Orvix::Bridge::ClrCallFailure> attachFailure;
  std::optional<Orvix::Bridge::ClrCallFailure> idFailure;

 private:
  std::mutex mutex;
  std::map<std::thread::id, int> threadIds;
};

// The fake installed while this lives; the built-in provider afterwards.
class FakeRuntime {
 public:
  FakeRuntime() { Orvix::Bridge::SetAppDomainProviderForTesting(fake); }
  ~FakeRuntime() { Orvix::Bridge::SetAppDomainProviderForTesting(nullptr); }
  FakeRuntime(const FakeRuntime&) = delete;
  FakeRuntime& operator=(const FakeRuntime&) = delete;
  FakeAppDomainProvider* operator->() const { return fake.get(); }

 private:
  std::shared_ptr<FakeAppDomainProvider> fake = std::make_shared<FakeAppDomainProvider>();
};

}  // namespace Morvane::Test
