/*
 * Tests GetCurrentAppDomainID and CurrentAppDomainId against a fake runtime and against the
 * built-in lookup of Mono's embedding functions. Without a runtime the id is 0 and each call tries
 * to attach again. Once attached, each call asks for the id again, per thread, instead of reusing
 * an earlier answer. When a runtime call fails, CurrentAppDomainId throws std::runtime_error with
 * the system text's trailing line break trimmed, while GetCurrentAppDomainID returns -1 and leaves
 * no pending exception.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>
#include <thread>

#include "bridge/dotnet/AppDomain.h"
#include "tests/bridge/dotnet/FakeRuntime.h"
#include "tests/support/DotNetHarness.h"

namespace {

using Morvane::Orvix::Bridge::ClrCallFailure;
using Morvane::Orvix::Bridge::CurrentAppDomainId;
using Morvane::Test::DotNetHarness;
using Morvane::Test::FakeRuntime;

TEST(AppDomain, WithoutRuntimeEveryCallerIsDomainZero) {
  DotNetHarness harness;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetCurrentAppDomainID(), 0);
}

TEST(AppDomain, WithoutRuntimeEveryCallTriesToAttach) {
  DotNetHarness harness;
  FakeRuntime fake;
  // With attachAt 0 no attach succeeds here: four calls make four attach attempts and no id query.
  fake->attachAt = 0;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetCurrentAppDomainID(), 0);
  EXPECT_EQ(fake->attaches, 4);
  EXPECT_EQ(fake->idQueries, 0);
}

TEST(AppDomain, RuntimeLoadedLaterIsFoundOnceAndAskedEveryTime) {
  DotNetHarness harness;
  FakeRuntime fake;
  // The third call attaches. Calls one to three each try to attach (3 attaches), and calls three
  // and four each query the id (2 queries).
  fake->attachAt = 3;
  fake->defaultId = 3;
  EXPECT_EQ(GetCurrentAppDomainID(), 0);
  EXPECT_EQ(GetCurrentAppDomainID(), 0);
  EXPECT_EQ(GetCurrentAppDomainID(), 3);
  EXPECT_EQ(GetCurrentAppDomainID(), 3);
  EXPECT_EQ(fake->attaches, 3);
  EXPECT_EQ(fake->idQueries, 2);
}

TEST(AppDomain, TwoDomainsGetTheirOwnIdsOnEveryCall) {
  DotNetHarness harness;
  FakeRuntime fake;
  // Each thread sets its own id, so every call must read the calling thread's domain rather than a
  // value kept from the first call.
  fake->SetThreadId(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CurrentAppDomainId(), 1);
    std::thread([&] {
      fake->SetThreadId(2);
      EXPECT_EQ(CurrentAppDomainId(), 2);
    }).join();
  }
}

// The built-in provider: Mono's embedding functions in a library loaded after the first lookups
// are found, each thread gets its current domain's id, and a thread Mono does not know gets 0.
TEST(AppDomain, MonoLoadedLaterIsFoundAndAskedPerThread) {
  // A null provider selects the built-in lookup; the first two calls run before the library is
  // loaded.
  Morvane::Orvix::Bridge::SetAppDomainProviderForTesting(nullptr);
  EXPECT_EQ(GetCurrentAppDomainID(), 0);
  EXPECT_EQ(GetCurrentAppDomainID(), 0);
  void* mono = dlopen(ORVIX_FAKE_MONO, RTLD_NOW | RTLD_GLOBAL);  // stays loaded: the bridge keeps its functions
  ASSERT_NE(mono, nullptr) << dlerror();
  auto enter = reinterpret_cast<void (*)(int)>(dlsym(mono, "fake_mono_enter_domain"));
  ASSERT_NE(enter, nullptr);
  // This thread enters domain 2. The new thread starts outside any domain and reads 0 until it
  // enters domain 1, which leaves this thread's id at 2.
  enter(2);
  EXPECT_EQ(GetCurrentAppDomainID(), 2);
  std::thread([&] {
    EXPECT_EQ(GetCurrentAppDomainID(), 0);
    enter(1);
    EXPECT_EQ(GetCurrentAppDomainID(), 1);
  }).join();
  EXPECT_EQ(GetCurrentAppDomainID(), 2);
  enter(-1);  // later tests run on a thread without a domain, as without Mono
  EXPECT_EQ(GetCurrentAppDomainID(), 0);
}

struct FailureCase {
  bool inAttach;
  const char* call;
  const char* systemText;
  const char* expected;
};

class AppDomainFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(AppDomainFailure, BecomesRuntimeErrorWithoutTrailingLineBreak) {
  DotNetHarness harness;
  FakeRuntime fake;
  const auto& c = GetParam();
  (c.inAttach ? fake->attachFailure : fake->idFailure) = ClrCallFailure(c.call, c.systemText);
  try {
    CurrentAppDomainId();
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), c.expected);
  }
  // After the failure the plain getter gives -1 and records nothing in the harness.
  EXPECT_EQ(GetCurrentAppDomainID(), -1);
  EXPECT_TRUE(harness.Pendings().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, AppDomainFailure,
    testing::Values(FailureCase{false, "GetCurrentAppDomainId", "Catastrophic failure\r\n",
                                "GetCurrentAppDomainId failed in CLRRuntimeWrapper, error message: Catastrophic failure"},
                    FailureCase{true, "CLRCreateInstance", "Class not registered\n",
                                "CLRCreateInstance failed in CLRRuntimeWrapper, error message: Class not registered"},
                    FailureCase{true, "GetInterface", "No such interface supported",
                                "GetInterface failed in CLRRuntimeWrapper, error message: No such interface supported"}));

}  // namespace
