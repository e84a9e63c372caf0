/*
 * Tests the per-domain tables of exception, string and allocation callbacks. It covers the text
 * report of which domains registered in each table and the choice of table entry by error code. It
 * also covers the fallback to entry 0 when an entry or table is missing, exceptions named by their
 * demangled type, and array growth through the allocation helper. The last tests keep domains
 * apart, including while one thread registers and another reports. DotNetHarness registers the
 * domains it is given (domain 0 alone by default, as the expected reports show) and records each
 * pending exception as a Pending of domain, entry, message and optional parameter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "bridge/dotnet/Callbacks.h"
#include "bridge/dotnet/Directors.h"
#include "tests/bridge/dotnet/FakeRuntime.h"
#include "tests/support/DotNetHarness.h"

namespace {

using namespace Morvane::Orvix::Bridge;
using Morvane::Test::DomainCallbacks;
using Morvane::Test::DotNetHarness;
using Morvane::Test::FakeRuntime;
using Morvane::Test::Pending;

// The expected report with only domain 0 registered has one line per table, giving the count and
// the ids, and ends with an empty line.
constexpr const char* kAllZero =
    "SWIG_csharp_exceptions ( 1 [ 0] )\n"
    "SWIG_csharp_exceptions_argument ( 1 [ 0] )\n"
    "SWIG_csharp_string_callback ( 1 [ 0] )\n"
    "runtime_errorCallback ( 1 [ 0] )\n"
    "out_of_rangeCallback ( 1 [ 0] )\n"
    "invalid_argumentCallback ( 1 [ 0] )\n"
    "AllocationCallback ( 1 [ 0] )\n"
    "\n";

TEST(Report, OneDomainInEveryTable) {
  DotNetHarness harness;
  void* text = nullptr;
  EXPECT_EQ(SWIGReportExceptionCallbacks_OrvixApi(&text), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(DotNetHarness::String(text), kAllZero);
}

TEST(Report, RegisteringAgainKeepsTheCount) {
  DotNetHarness harness;
  // Registering domain 0 a second time still counts it once.
  DomainCallbacks<0>::RegisterExceptions();
  void* text = nullptr;
  EXPECT_EQ(SWIGReportExceptionCallbacks_OrvixApi(&text), 1);
  EXPECT_EQ(DotNetHarness::String(text), kAllZero);
}

TEST(Report, DomainIdsInAscendingOrder) {
  // Domains are registered as 5 then 1 but reported sorted. The 34-character prefix covers just
  // the first table's line up to its closing bracket and space.
  DotNetHarness harness({5, 1});
  FakeRuntime fake;
  fake->defaultId = 1;
  void* text = nullptr;
  EXPECT_EQ(SWIGReportExceptionCallbacks_OrvixApi(&text), 2);
  EXPECT_EQ(DotNetHarness::String(text).substr(0, 34), "SWIG_csharp_exceptions ( 2 [ 1 5] ");
}

TEST(Report, FakeDomainOne) {
  DotNetHarness harness({1});
  FakeRuntime fake;
  fake->defaultId = 1;
  void* text = nullptr;
  EXPECT_EQ(SWIGReportExceptionCallbacks_OrvixApi(&text), 1);
  EXPECT_EQ(DotNetHarness::String(text).substr(0, 34), "SWIG_csharp_exceptions ( 1 [ 1] )\n");
}

// Each table missing in turn: -1, nothing written, no callback.
class ReportMissing : public testing::TestWithParam<void (*)(int)> {};

TEST_P(ReportMissing, TablesThatDisagreeGiveMinusOne) {
  DotNetHarness harness;
  GetParam()(0);
  // text starts at a known non-null value, so the test can see that a refused report leaves it
  // untouched.
  void* text = &harness;
  EXPECT_EQ(SWIGReportExceptionCallbacks_OrvixApi(&text), -1);
  EXPECT_EQ(text, &harness);
  // With any one table missing domain 0, the tables disagree: -1 is returned, no string is made
  // and nothing is raised.
  EXPECT_EQ(harness.StringsMade(), 0u);
  EXPECT_TRUE(harness.Pendings().empty());
}

INSTANTIATE_TEST_SUITE_P(Tables, ReportMissing,
                         testing::Values(&SWIGUnRegisterExceptionArgumentCallbacks_OrvixApi,
                                         &SWIGUnRegisterStringCallback_OrvixApi, &runtime_errorUnRegisterCallback,
                                         &out_of_rangeUnRegisterCallback, &invalid_argumentUnRegisterCallback,
                                         &AllocationUnRegisterCallback, &SWIGUnRegisterExceptionCallbacks_OrvixApi));

TEST(Report, NothingRegisteredHasNoStringCallback) {
  // An empty id list registers no domain, so there is no string callback to build the report with.
  DotNetHarness harness(std::vector<int>{});
  void* text = &harness;
  EXPECT_EQ(SWIGReportExceptionCallbacks_OrvixApi(&text), -1);
  EXPECT_EQ(text, &harness);
}

struct CodeCase {
  int code;
  const char* kind;
};

class CodeTable : public testing::TestWithParam<CodeCase> {};

TEST_P(CodeTable, CodeChoosesTheEntry) {
  DotNetHarness harness;
  // Each code selects the entry listed below; -3, -10, -1 and 7 all end at entry 0.
  SetPendingException(GetParam().code, "m");
  const Pending expected{0, GetParam().kind, "m", std::nullopt};
  EXPECT_EQ(harness.Single(), expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeTable,
                         testing::Values(CodeCase{-12, "exception 8"}, CodeCase{-9, "argument 2"},
                                         CodeCase{-7, "exception 9"}, CodeCase{-6, "exception 2"},
                                         CodeCase{-4, "exception 3"}, CodeCase{-2, "exception 6"},
                                         CodeCase{-3, "exception 0"}, CodeCase{-10, "exception 0"},
                                         CodeCase{-1, "exception 0"}, CodeCase{7, "exception 0"}));

TEST(ArgumentException, IndexOutsideTheEntriesUsesEntryZero) {
  DotNetHarness harness;
  // Index 5 is past the argument entries, so argument entry 0 is used.
  SetPendingArgumentException(5, "m", "p");
  EXPECT_EQ(harness.Single(), (Pending{0, "argument 0", "m", "p"}));
}

TEST(Fallback, NullEntriesAndMissingTablesUseEntryZero) {
  DotNetHarness harness;
  // Domain 0's argument entries become null and its runtime_error table is removed. Each of the
  // next three reports falls back to exception entry 0, and whichever of message and parameter is
  // non-null becomes the message.
  SWIGRegisterExceptionArgumentCallbacks_OrvixApi(0, nullptr, nullptr, nullptr);
  runtime_errorUnRegisterCallback(0);
  SetPendingArgumentException(1, "null string", nullptr);
  SetPendingArgumentException(2, nullptr, "index");
  RaiseRuntimeError(std::runtime_error("x"));
  SetPendingException(-12, "oom");  // entry 8 registered: no fallback
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{{0, "exception 0", "null string", std::nullopt},
                                                      {0, "exception 0", "index", std::nullopt},
                                                      {0, "exception 0", "<std::runtime_error> : x", std::nullopt},
                                                      {0, "exception 8", "oom", std::nullopt}}));
}

TEST(Fallback, NoEntryZeroRecordsNothing) {
  // With no domain registered there is no entry 0 to fall back to. Nothing is recorded, not even
  // after domain 0 registers an all-null exception table.
  DotNetHarness harness(std::vector<int>{});
  SetPendingException(-3, "m");
  SetPendingArgumentException(1, "m", nullptr);
  RaiseOutOfRange(std::out_of_range("x"));
  SWIGRegisterExceptionCallbacks_OrvixApi(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
  SetPendingException(-4, "m");
  EXPECT_TRUE(harness.Pendings().empty());
}

TEST(DescribeException, DemangledTypeAndText) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] { throw std::length_error("vector too long"); }, "<std::length_error> : vector too long"},
      {[] { throw std::out_of_range("a"); }, "<std::out_of_range> : a"},
      {[] { throw Swig::DirectorPureVirtualException("M::F"); },
       "<Swig::DirectorPureVirtualException> : Attempt to invoke pure virtual method M::F"},
  };
  // Each text is "<demangled type> : " followed by what(); the director exception adds its own
  // prefix to the method name.
  for (const auto& [raise, text] : cases) {
    try {
      raise();
    } catch (const std::exception& e) {
      EXPECT_EQ(DescribeException(e), text);
    }
  }
}

TEST(Allocation, WithoutHelperNamesTheDomain) {
  DotNetHarness harness(std::vector<int>{});
  FakeRuntime fake;
  // The empty id list leaves no helper for either domain, so the message names whichever domain
  // the runtime reports, 0 and then 7.
  for (int id : {0, 7}) {
    fake->defaultId = id;
    try {
      (void)MemoryAllocation::CreateAnyVectorByte();
      FAIL();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "In MemoryAllocation::CreateAnyVectorByte, mAllocateHelper has no key " + std::to_string(id));
    }
  }
}

TEST(Allocation, ArrayGrowsThroughTheHelper) {
  DotNetHarness harness;
  auto bytes = MemoryAllocation::CreateAnyVectorByte();
  EXPECT_EQ(bytes.Size(), 0);
  EXPECT_TRUE(bytes.IsResizable());
  // Growing the empty, resizable array to 5 calls the helper once, with a null old address and a
  // count of 5.
  bytes.Resize(5);
  ASSERT_EQ(harness.Allocations().size(), 1u);
  EXPECT_EQ(harness.Allocations()[0], (std::pair<void*, int>{nullptr, 5}));
  EXPECT_EQ(bytes.Size(), 5);
  // A failing helper surfaces from Resize as std::runtime_error.
  harness.SetAllocationFails(true);
  EXPECT_THROW(bytes.Resize(9), std::runtime_error);
}

TEST(Allocation, NullHelperIsRefusedAndReported) {
  DotNetHarness harness;
  AllocationUnRegisterCallback(0);
  // The null helper is reported to domain 0 through exception entry 0. The allocation table is
  // left with no domain.
  AllocationRegisterCallback(0, nullptr);
  EXPECT_EQ(harness.Single(),
            (Pending{0, "exception 0",
                     "<std::invalid_argument> : null value for CSharpAllocationCallback_t in InstallAllocationHelper is invalid",
                     std::nullopt}));
  std::string line;
  EXPECT_EQ(ReportAllocationCallbacks(line), 0);
  EXPECT_EQ(line, "AllocationCallback ( 0 [] )\n");
}

TEST(Domains, EachDomainGetsOnlyItsOwnFailures) {
  DotNetHarness harness({0, 3});
  FakeRuntime fake;
  // Each failure goes to the domain that is current when it is raised: first 3, then 0.
  fake->defaultId = 3;
  RaiseRuntimeError(std::runtime_error("x"));
  fake->defaultId = 0;
  RaiseInvalidArgument(std::invalid_argument("y"));
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{{3, "runtime_error", "x", std::nullopt},
                                                      {0, "invalid_argument", "y", std::nullopt}}));
}

// Domain 5 registers and unregisters in a loop while domain 0 reports its failures.
TEST(Domains, RegistrationWhileAnotherDomainReports) {
  DotNetHarness harness;
  FakeRuntime fake;
  std::atomic<bool> stop{false};
  // Domain 5 keeps registering and unregistering on another thread while this thread raises 2000
  // failures for domain 0.
  std::thread writer([&] {
    fake->SetThreadId(5);
    while (!stop) {
      DomainCallbacks<5>::RegisterAll();
      Morvane::Test::UnregisterAll(5);
    }
  });
  constexpr int kReports = 2000;
  for (int i = 0; i < kReports; ++i) RaiseRuntimeError(std::runtime_error("x"));
  stop = true;
  writer.join();
  const auto all = harness.Pendings();
  // Every report must arrive exactly once and for domain 0, none lost and none routed to domain 5.
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kReports));
  for (const auto& p : all) EXPECT_EQ(p, (Pending{0, "runtime_error", "x", std::nullopt}));
}

}  // namespace
