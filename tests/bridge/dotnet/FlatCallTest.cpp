// Every shape of the flat-function frame, driven through a small class.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/dotnet/FlatCall.h"
#include "driver/framework/FrameworkExceptions.h"
#include "tests/support/AllocationCounter.h"
#include "tests/bridge/dotnet/FakeRuntime.h"
#include "tests/support/DotNetHarness.h"

namespace {

using namespace Morvane::Orvix::Bridge::Flat;
using Morvane::Quenly::AnyVector;
using Morvane::Test::DotNetHarness;
using Morvane::Test::FakeRuntime;
using Morvane::Test::Pending;
using Seconds = std::chrono::duration<double>;
using WarningArgs = Morvane::OstrelLibraries::IviWarningEventArgs;

// The enumerators are not contiguous. The enum round-trip also passes 42, which is not an
// enumerator, and expects it back unchanged.
enum class Color { Red = 0, Green = 1, Blue = 7 };

// The class behind the flat functions: counts calls, throws what `failure` throws.
struct Probe {
  // Counts Enter calls. Some lambdas also increment it directly, to prove the wrapped call ran or
  // was skipped.
  int calls = 0;
  // When set, Enter calls it after counting. A test can therefore tell that a call started before
  // it failed.
  std::function<void()> failure;
  void Enter() {
    ++calls;
    if (failure) failure();
  }
  // Stays null until a test sets it. The sub-interface test reads it through SharedResult.
  std::shared_ptr<Probe> child;
  // Returned by reference in the event-result test. The expected result is this member's address.
  Morvane::OstrelLibraries::MvEventT<WarningArgs> warning;
};

// A managed block: the size word, then the fields.
struct BlockBytes {
  // Holds max(size, 4) + 8 bytes, so a block that declares less than it holds still fits the
  // fields put into it. For example, size 19 gives 27 bytes, enough for doubles at 4 and 12. Bytes
  // never written read as 0xEE, so a zero read back shows the code under test wrote it.
  explicit BlockBytes(std::int32_t size) : bytes(static_cast<std::size_t>(std::max(size, 4)) + 8, 0xEE) {
    // The size word is the first 4 bytes, in host byte order.
    std::memcpy(bytes.data(), &size, 4);
  }
  // Uses memcpy because offsets such as 4 are not aligned for double or long long.
  template <class T>
  void Put(int offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
  }
  template <class T>
  T Get(int offset) const {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
  }
  unsigned char* data() { return bytes.data(); }
  std::vector<unsigned char> bytes;
};

// A duration block is two doubles at offsets 4 and 12. The default size 20 is exactly 4 + 8 + 8,
// and 19 is one byte short.
BlockBytes DurationBlock(double a, double b, std::int32_t size = 20) {
  BlockBytes block(size);
  block.Put(4, a);
  block.Put(12, b);
  return block;
}

// An array block is 28 bytes: 4 for the size word plus three 8-byte words. They are the data
// pointer at 4, the count at 12 and the reallocate function at 20, which is 0 when none is given.
template <class T>
BlockBytes ArrayBlock(T* data, long long count, void* (*reallocate)(void*, int) = nullptr) {
  BlockBytes block(28);
  block.Put(4, static_cast<long long>(reinterpret_cast<std::uintptr_t>(data)));
  block.Put(12, count);
  block.Put(20, static_cast<long long>(reinterpret_cast<std::uintptr_t>(reallocate)));
  return block;
}

// `handle` points at the fixture's shared_ptr. That is the form Shared<Probe> expects a managed
// handle to take.
class FlatCall : public testing::Test {
 protected:
  DotNetHarness harness;
  std::shared_ptr<Probe> probe = std::make_shared<Probe>();
  std::shared_ptr<Probe>* handle = &probe;
  Pending Single() { return harness.Single(); }
};

// Entries shared by several tests: a null string, a null object, and a block whose size word is
// too small.
const Pending kNullString{0, "argument 1", "null string", std::nullopt};
const Pending kNullObject{0, "argument 1", "null object", std::nullopt};
const Pending kBounds{0, "exception 0", "<std::out_of_range> : Offset in MarshalBuffer exceeds the maximum size.",
                      std::nullopt};

// ---- plain values ------------------------------------------------------------------------

TEST_F(FlatCall, PlainValuesCrossUnchanged) {
  // A bool argument of 2 comes back as 1, so any nonzero value is normalised to true.
  EXPECT_EQ((Export<BoolResult, Shared<Probe>, BoolArg>::Run([](Probe&, bool b) { return b; }, handle, 2u)), 1u);
  EXPECT_EQ((Export<IntResult, Shared<Probe>, IntArg>::Run([](Probe&, int i) { return i * 2; }, handle, -21)), -42);
  EXPECT_EQ((Export<DoubleResult, Shared<Probe>, DoubleArg>::Run([](Probe&, double d) { return d / 2; }, handle, 3.0)), 1.5);
  EXPECT_EQ((Export<EnumResult<Color>, Shared<Probe>, EnumArg<Color>>::Run([](Probe&, Color c) { return c; }, handle, 7)), 7);
  // An integer with no matching enumerator crosses in both directions unchanged.
  EXPECT_EQ((Export<EnumResult<Color>, Shared<Probe>, EnumArg<Color>>::Run([](Probe&, Color c) { return c; }, handle, 42)), 42);
  EXPECT_TRUE(harness.Pendings().empty());
}

// Only the allocation count is checked: 100 successful calls with int and double arguments
// allocate nothing.
TEST_F(FlatCall, PlainSuccessTakesNoLockAndAllocatesNothing) {
  Morvane::Test::AllocationScope scope;
  for (int i = 0; i < 100; ++i)
    Export<DoubleResult, Shared<Probe>, IntArg, DoubleArg>::Run([](Probe& p, int a, double b) { return p.calls + a * b; }, handle,
                                                                 i, 0.5);
  EXPECT_EQ(scope.allocations(), 0u);
}

// ---- the catch sequence ------------------------------------------------------------------

struct CatchCase {
  std::function<void()> raise;
  Pending expected;
};

// Reuses the FlatCall fixture, so every case starts with the same harness and probe.
class CatchSequence : public FlatCall, public testing::WithParamInterface<CatchCase> {};

// For each kind of throw, three result types all return their zero default. Each call leaves one
// identical entry.
TEST_P(CatchSequence, EachKindReachesItsCallbackAndTheDefaultIsReturned) {
  probe->failure = GetParam().raise;
  EXPECT_EQ((Export<DoubleResult, Shared<Probe>>::Run([](Probe& p) { p.Enter(); return 5.0; }, handle)), 0.0);
  EXPECT_EQ((Export<BoolResult, Shared<Probe>>::Run([](Probe& p) { p.Enter(); return true; }, handle)), 0u);
  EXPECT_EQ((Export<IntResult, Shared<Probe>>::Run([](Probe& p) { p.Enter(); return 5; }, handle)), 0);
  const auto all = harness.Pendings();
  ASSERT_EQ(all.size(), 3u);
  for (const auto& p : all) EXPECT_EQ(p, GetParam().expected);
}

// runtime_error and NullPointerException both arrive as "runtime_error". out_of_range and
// invalid_argument keep their own kinds. length_error falls to the generic "exception 0" with a
// "<std::length_error> : " prefix. A non-standard throw such as an int becomes "Unknown error".
INSTANTIATE_TEST_SUITE_P(
    Kinds, CatchSequence,
    testing::Values(
        CatchCase{[] { throw std::runtime_error("x"); }, {0, "runtime_error", "x", std::nullopt}},
        CatchCase{[] { throw Morvane::OstrelLibraries::NullPointerException("gone"); }, {0, "runtime_error", "gone", std::nullopt}},
        CatchCase{[] { throw std::out_of_range("r"); }, {0, "out_of_range", "r", std::nullopt}},
        CatchCase{[] { throw std::invalid_argument("Invalid Argument"); }, {0, "invalid_argument", "Invalid Argument", std::nullopt}},
        CatchCase{[] { throw std::length_error("vector too long"); },
                  {0, "exception 0", "<std::length_error> : vector too long", std::nullopt}},
        CatchCase{[] { throw 42; }, {0, "exception 0", "Unknown error", std::nullopt}}));

// Domains 0 and 3 are both registered, and the fake runtime answers 3 for every thread. The
// failure lands only in domain 3, and Single confirms there is exactly one entry.
TEST_F(FlatCall, RuntimeErrorReachesOnlyTheCallingDomain) {
  DotNetHarness both({0, 3});
  FakeRuntime fake;
  fake->defaultId = 3;
  probe->failure = [] { throw std::runtime_error("x"); };
  Export<VoidResult, Shared<Probe>>::Run([](Probe& p) { p.Enter(); }, handle);
  EXPECT_EQ(both.Single(), (Pending{3, "runtime_error", "x", std::nullopt}));
}

// With no domain registered, the failure is dropped rather than reported. The call still returns
// its default: 0.0, or nullptr for a string.
TEST_F(FlatCall, NothingRegisteredTheProcessLives) {
  DotNetHarness none(std::vector<int>{});
  probe->failure = [] { throw std::runtime_error("x"); };
  EXPECT_EQ((Export<DoubleResult, Shared<Probe>>::Run([](Probe& p) { p.Enter(); return 1.0; }, handle)), 0.0);
  EXPECT_EQ((Export<StringResult, Shared<Probe>>::Run([](Probe& p) { p.Enter(); return std::string("a"); }, handle)), nullptr);
  EXPECT_TRUE(none.Pendings().empty());
}

// ---- null checks -------------------------------------------------------------------------

TEST_F(FlatCall, NullHandlesAreRefused) {
  auto call = [](void* h) {
    return Export<IntResult, Shared<Probe>>::Run([](Probe& p) { return ++p.calls; }, h);
  };
  // A non-null handle to an empty shared_ptr is refused the same way as a null handle.
  std::shared_ptr<Probe> empty;
  EXPECT_EQ(call(nullptr), 0);
  EXPECT_EQ(call(&empty), 0);
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{kNullObject, kNullObject}));
  harness.ClearPending();
  // Object<Probe> refuses a null handle with the same text as Shared<Probe>.
  Export<VoidResult, Object<Probe>>::Run([](Probe& p) { ++p.calls; }, nullptr);
  EXPECT_EQ(Single(), kNullObject);
  // The wrapped lambda never ran for any refused handle.
  EXPECT_EQ(probe->calls, 0);
}

// The string is checked before the duration block, and the first failure stops the checks. A null
// string with a short block gives only the null-string entry, and the lambda runs only once both
// arguments pass.
TEST_F(FlatCall, ChecksRunInParameterOrderAndStopAtTheFirst) {
  auto call = [&](const char* text, unsigned char* block) {
    return Export<IntResult, Shared<Probe>, StringArg, DurationArg>::Run(
        [](Probe& p, const std::string&, const Seconds&) { return ++p.calls; }, handle, text, block);
  };
  // `good` declares 20 bytes. `small` declares 19, one short of the two doubles.
  auto good = DurationBlock(1, 0);
  auto small = DurationBlock(1, 0, 19);
  EXPECT_EQ(call(nullptr, small.data()), 0);
  EXPECT_EQ(Single(), kNullString);
  harness.ClearPending();
  EXPECT_EQ(call("a", small.data()), 0);
  EXPECT_EQ(Single(), kBounds);
  EXPECT_EQ(probe->calls, 0);
  EXPECT_EQ(call("a", good.data()), 1);
}

// Each kind of argument has its own null text. Vectors name their type. A null slot pointer or a
// null reference is a null object. A slot holding null is a null string, and that slot is not
// written.
TEST_F(FlatCall, OtherNullArgumentsHaveTheirOwnTexts) {
  Export<VoidResult, Shared<Probe>, ConstStringVectorArg>::Run([](Probe&, const StringVector&) {}, handle, nullptr);
  Export<VoidResult, Shared<Probe>, StringVectorArg>::Run([](Probe&, StringVector&) {}, handle, nullptr);
  Export<VoidResult, Shared<Probe>, StringInOutArg>::Run([](Probe&, std::string&) {}, handle, nullptr);
  void* slot = nullptr;
  Export<VoidResult, Shared<Probe>, StringInOutArg>::Run([](Probe&, std::string&) {}, handle, &slot);
  Export<VoidResult, Shared<Probe>, RefArg<double>>::Run([](Probe&, double&) {}, handle, nullptr);
  EXPECT_EQ(harness.Pendings(),
            (std::vector<Pending>{{0, "argument 1", "std::vector< std::string > const & type is null", std::nullopt},
                                  {0, "argument 1", "std::vector< std::string > & type is null", std::nullopt},
                                  kNullObject, kNullString, kNullObject}));
  EXPECT_EQ(slot, nullptr);
}

// ---- strings -----------------------------------------------------------------------------

TEST_F(FlatCall, StringResultIsMadeAlsoAfterAFailure) {
  auto call = [&] {
    return Export<StringResult, Shared<Probe>, StringArg>::Run(
        [](Probe& p, const std::string& s) {
          p.Enter();
          return s + "!";
        },
        handle, "hi");
  };
  EXPECT_EQ(DotNetHarness::String(call()), "hi!");
  probe->failure = [] { throw std::runtime_error("x"); };
  void* after = call();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(DotNetHarness::String(after), "");
}

// The lambda appends "c" and then throws. The slot is still rewritten with "abc", and the failure
// is reported as invalid_argument.
TEST_F(FlatCall, StringInOutIsWrittenBackAlsoAfterAFailure) {
  const char* text = "ab";
  // Starts the slot on caller-owned text "ab". The const_cast is needed only because the slot is a
  // void*.
  void* slot = const_cast<char*>(text);
  probe->failure = [] { throw std::invalid_argument("bad"); };
  Export<VoidResult, Shared<Probe>, StringInOutArg>::Run(
      [](Probe& p, std::string& s) {
        s += "c";
        p.Enter();
      },
      handle, &slot);
  EXPECT_EQ(DotNetHarness::String(slot), "abc");
  EXPECT_EQ(Single(), (Pending{0, "invalid_argument", "bad", std::nullopt}));
}

// Blue is written back through the int pointer as its value, 7.
TEST_F(FlatCall, ReferenceArgumentsWriteThroughTheCallersPointer) {
  double value = 0;
  int color = 0;
  Export<VoidResult, Shared<Probe>, RefArg<double>, EnumRefArg<Color>>::Run(
      [](Probe&, double& d, Color& c) {
        d = 2.5;
        c = Color::Blue;
      },
      handle, &value, &color);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(color, 7);
}

// ---- durations and time points -----------------------------------------------------------

TEST_F(FlatCall, DurationArgumentIsTheSumOfBothParts) {
  // Either part alone gives the same duration, 0.002 + 0 or 0 + 0.002 seconds. Rounding to
  // microseconds absorbs floating-point error before comparing with 2 ms.
  for (auto [a, b] : {std::pair{0.002, 0.0}, std::pair{0.0, 0.002}}) {
    auto block = DurationBlock(a, b);
    Seconds seen{};
    Export<VoidResult, Shared<Probe>, DurationArg>::Run([&](Probe&, const Seconds& s) { seen = s; }, handle, block.data());
    EXPECT_EQ(std::chrono::round<std::chrono::microseconds>(seen), std::chrono::milliseconds(2));
  }
}

// A null block is reported as out of bounds, not as a null object, and the lambda runs for neither
// block.
TEST_F(FlatCall, DurationArgumentBlockTooSmallOrNullIsRefused) {
  auto small = DurationBlock(1, 0, 19);
  for (unsigned char* block : {small.data(), static_cast<unsigned char*>(nullptr)})
    Export<VoidResult, Shared<Probe>, DurationArg>::Run([](Probe& p, const Seconds&) { ++p.calls; }, handle, block);
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{kBounds, kBounds}));
  EXPECT_EQ(probe->calls, 0);
}

// The result fills 2.5 at offset 4 and 0 at 12. After a failure, both doubles are overwritten with
// 0 instead of keeping the 9s.
TEST_F(FlatCall, DurationResultIsWrittenAlsoAfterAFailure) {
  auto block = DurationBlock(9, 9);
  Export<DurationResult, Shared<Probe>>::Run([](Probe&) { return Seconds(2.5); }, handle, block.data());
  EXPECT_EQ(block.Get<double>(4), 2.5);
  EXPECT_EQ(block.Get<double>(12), 0.0);
  block = DurationBlock(9, 9);
  probe->failure = [] { throw std::runtime_error("x"); };
  Export<DurationResult, Shared<Probe>>::Run([](Probe& p) { p.Enter(); return Seconds(2.5); }, handle, block.data());
  EXPECT_EQ(block.Get<double>(4), 0.0);
  EXPECT_EQ(block.Get<double>(12), 0.0);
}

// The block size is checked only when writing the result. The lambda has already run once before
// the bounds entry appears.
TEST_F(FlatCall, DurationResultBlockTooSmallAfterTheCall) {
  auto block = DurationBlock(9, 9, 19);
  Export<DurationResult, Shared<Probe>>::Run([](Probe& p) { p.Enter(); return Seconds(2.5); }, handle, block.data());
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(Single(), kBounds);
}

// 1'500'000'099 ns is 15'000'000.99 ticks of 100 ns, truncated to 15'000'000. That is whole
// seconds 1.0 plus a fraction of 0.5, and the 99 ns are lost.
TEST_F(FlatCall, TimePointsCrossAsSecondsAndFraction) {
  using std::chrono::nanoseconds;
  auto block = DurationBlock(9, 9);
  Export<TimePointResult, Shared<Probe>>::Run([](Probe&) { return SystemTimePoint(nanoseconds(1'500'000'099)); }, handle,
                                              block.data());
  EXPECT_EQ(block.Get<double>(4), 1.0);
  EXPECT_EQ(block.Get<double>(12), 0.5);
  // Before the epoch the ticks are truncated toward zero.
  Export<TimePointResult, Shared<Probe>>::Run([](Probe&) { return SystemTimePoint(nanoseconds(-150)); }, handle, block.data());
  // -150 ns is -1.5 ticks, truncated to -1, so the seconds are 0 and the fraction is -1e-7.
  EXPECT_EQ(block.Get<double>(4), 0.0);
  EXPECT_EQ(block.Get<double>(12), -1e-7);

  // Reading back, 1.0 + 0.5 seconds becomes exactly 1'500'000'000 ns.
  auto in = DurationBlock(1.0, 0.5);
  SystemTimePoint seen{};
  Export<VoidResult, Shared<Probe>, TimePointArg>::Run([&](Probe&, const SystemTimePoint& t) { seen = t; }, handle, in.data());
  EXPECT_EQ(seen.time_since_epoch(), nanoseconds(1'500'000'000));
  EXPECT_TRUE(harness.Pendings().empty());
}

// Both ±1e10 seconds are refused with the time-range text before the lambda runs.
TEST_F(FlatCall, TimePointArgumentOutsideTheClocksRangeIsRefused) {
  for (double seconds : {1.0e10, -1.0e10}) {
    auto in = DurationBlock(seconds, 0);
    Export<VoidResult, Shared<Probe>, TimePointArg>::Run([](Probe& p, const SystemTimePoint&) { ++p.calls; }, handle, in.data());
  }
  const Pending expected{0, "exception 0", "<std::out_of_range> : Time value in MarshalBuffer is out of range.", std::nullopt};
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{expected, expected}));
  EXPECT_EQ(probe->calls, 0);
}

// ---- arrays ------------------------------------------------------------------------------

TEST_F(FlatCall, ArrayArgumentIsAViewOfTheCallersElements) {
  // The lambda sees the caller's own data pointer and count of a million. The view is not
  // resizable because the block has no reallocate function.
  std::vector<double> elements(1000000, 1.0);
  auto block = ArrayBlock(elements.data(), static_cast<long long>(elements.size()));
  const double* seen = nullptr;
  Export<VoidResult, Shared<Probe>, ArrayArg<double>>::Run(
      [&](Probe&, const AnyVector<double>& v) {
        seen = v.GetSpan()->data;
        EXPECT_EQ(v.Size(), 1000000);
        EXPECT_FALSE(v.IsResizable());
      },
      handle, block.data());
  EXPECT_EQ(seen, elements.data());
}

// A negative count and a null data pointer give the same invalid_argument text. A size word of 27,
// one short of 28, gives the bounds entry instead.
TEST_F(FlatCall, ArrayArgumentThatIsNoArrayIsRefused) {
  double element = 0;
  auto negative = ArrayBlock(&element, -1);
  auto nullBlock = ArrayBlock<double>(nullptr, 3);
  auto small = ArrayBlock(&element, 1);
  // Overwrites only the size word, leaving the pointer, count and function words valid.
  small.Put<std::int32_t>(0, 27);
  for (auto* block : {negative.data(), nullBlock.data(), small.data()})
    Export<VoidResult, Shared<Probe>, ArrayArg<double>>::Run([](Probe& p, const AnyVector<double>&) { ++p.calls; }, handle, block);
  const Pending noArray{0, "exception 0", "<std::invalid_argument> : AnyVector needs a block for a non-negative count",
                        std::nullopt};
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{noArray, noArray, kBounds}));
  EXPECT_EQ(probe->calls, 0);
}

// The caller's reallocate function: a block of its own.
std::vector<double> grown;
// Ignores the old pointer and returns `count` zeroed doubles owned by `grown`, which stays alive
// after the call for inspection.
void* Grow(void*, int count) {
  grown.assign(static_cast<std::size_t>(count), 0.0);
  return grown.data();
}

// Resize(100) goes through Grow. Even though the lambda throws afterwards, the block is rewritten
// with grown's pointer and count 100, and the function word is cleared. Without a reallocate
// function, Resize fails before Enter with "not resizable", and the count stays 10.
TEST_F(FlatCall, ArrayResultGrowsOnlyThroughTheCallersFunction) {
  std::vector<double> elements(10, 0.0);
  auto block = ArrayBlock(elements.data(), 10, &Grow);
  auto fill = [](Probe& p, AnyVector<double>& v) {
    v.Resize(100);
    v.GetSpan()->data[99] = 4.0;
    p.Enter();
  };
  probe->failure = [] { throw std::runtime_error("late"); };
  Export<VoidResult, Shared<Probe>, ArrayResultArg<double>>::Run(fill, handle, block.data());
  EXPECT_EQ(block.Get<long long>(4), static_cast<long long>(reinterpret_cast<std::uintptr_t>(grown.data())));
  EXPECT_EQ(block.Get<long long>(12), 100);
  // The reallocate word is cleared to 0 after the result is written.
  EXPECT_EQ(block.Get<long long>(20), 0);
  EXPECT_EQ(grown[99], 4.0);

  harness.ClearPending();
  auto fixed = ArrayBlock(elements.data(), 10);
  Export<VoidResult, Shared<Probe>, ArrayResultArg<double>>::Run(fill, handle, fixed.data());
  EXPECT_EQ(Single(), (Pending{0, "runtime_error", "vector/memory is not resizable", std::nullopt}));
  EXPECT_EQ(fixed.Get<long long>(12), 10);
  EXPECT_EQ(fixed.Get<long long>(20), 0);
}

// When reading the block fails on count -1, nothing is written back: the count stays -1 and the
// function word is not cleared.
TEST_F(FlatCall, ArrayResultWhoseReadFailedIsNotRewritten) {
  double element = 0;
  auto block = ArrayBlock(&element, -1, &Grow);
  Export<VoidResult, Shared<Probe>, ArrayResultArg<double>>::Run([](Probe& p, AnyVector<double>&) { ++p.calls; }, handle,
                                                                 block.data());
  EXPECT_EQ(block.Get<long long>(12), -1);
  EXPECT_NE(block.Get<long long>(20), 0);
}

// ---- records -----------------------------------------------------------------------------

TEST_F(FlatCall, RecordResultMessageGoesIntoManagedMemory) {
  // 32 bytes: an int32 code at 4, then the message pointer at 8, its length at 16 and a word at 24
  // that is written as 0.
  BlockBytes block(32);
  Export<ErrorQueryResult, Shared<Probe>>::Run(
      [](Probe&) { return Morvane::OstrelLibraries::IviErrorQueryResult{-113, "Undefined header"}; }, handle, block.data());
  EXPECT_EQ(block.Get<std::int32_t>(4), -113);
  auto* bytes = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(block.Get<long long>(8)));
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(block.Get<long long>(16))), "Undefined header");
  EXPECT_EQ(block.Get<long long>(24), 0);
  // The message buffer comes from the harness's allocation callback. Its 16 bytes are the length
  // of "Undefined header".
  EXPECT_EQ(harness.Allocations(), (std::vector<std::pair<void*, int>>{{nullptr, 16}}));
}

// After a failure the record is zeroed, and no message memory is requested from the managed side.
TEST_F(FlatCall, RecordResultAfterAFailureIsEmpty) {
  BlockBytes block(32);
  probe->failure = [] { throw std::runtime_error("x"); };
  Export<SelfTestResult, Shared<Probe>>::Run(
      [](Probe& p) { p.Enter(); return Morvane::OstrelLibraries::IviSelfTestResult{1, "bad"}; }, handle, block.data());
  EXPECT_EQ(block.Get<std::int32_t>(4), 0);
  EXPECT_EQ(block.Get<long long>(16), 0);
  EXPECT_TRUE(harness.Allocations().empty());
}

TEST_F(FlatCall, RecordResultWithoutAllocationHelperIsReported) {
  // Removes the allocation helper under key 0, so the message copy finds no helper and reports it.
  AllocationUnRegisterCallback(0);
  BlockBytes block(32);
  Export<ErrorQueryResult, Shared<Probe>>::Run(
      [](Probe&) { return Morvane::OstrelLibraries::IviErrorQueryResult{1, "x"}; }, handle, block.data());
  EXPECT_EQ(Single(), (Pending{0, "exception 0",
                               "<std::runtime_error> : In MemoryAllocation::CreateAnyVectorByte, mAllocateHelper has no key 0",
                               std::nullopt}));
}

// ---- lists, sub-interfaces, events -------------------------------------------------------

TEST_F(FlatCall, StringVectorResultIsANewListAlsoAfterAFailure) {
  for (bool fail : {false, true}) {
    probe->failure = fail ? std::function<void()>([] { throw std::runtime_error("x"); }) : nullptr;
    void* list = Export<StringVectorResult, Shared<Probe>>::Run(
        [](Probe& p) { p.Enter(); return StringVector{"a", "b"}; }, handle);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*static_cast<StringVector*>(list), fail ? StringVector{} : (StringVector{"a", "b"}));
    DeleteObject<StringVector>(list);
  }
}

// A null child returns nullptr. Otherwise each call returns a fresh shared_ptr copy, so two calls
// raise the child's use count from 1 to 3, and deleting both returns it to 1. Deleting a null
// handle is accepted.
TEST_F(FlatCall, SubInterfaceIsANewSharedPointerOrNull) {
  auto access = [&] { return Export<SharedResult<Probe>, Shared<Probe>>::Run([](Probe& p) -> const std::shared_ptr<Probe>& { return p.child; }, handle); };
  EXPECT_EQ(access(), nullptr);
  probe->child = std::make_shared<Probe>();
  void* first = access();
  void* second = access();
  ASSERT_NE(first, second);
  EXPECT_EQ(static_cast<std::shared_ptr<Probe>*>(first)->get(), probe->child.get());
  EXPECT_EQ(probe->child.use_count(), 3);
  DeleteShared<Probe>(first);
  DeleteShared<Probe>(second);
  DeleteShared<Probe>(nullptr);
  EXPECT_EQ(probe->child.use_count(), 1);
}

// Returns the event's own address rather than a copy. After a failure it returns nullptr.
TEST_F(FlatCall, EventResultIsTheDriversEventOrNull) {
  auto access = [&] {
    return Export<AddressResult<Morvane::OstrelLibraries::MvEventT<WarningArgs>>, Shared<Probe>>::Run(
        [](Probe& p) -> Morvane::OstrelLibraries::MvEventT<WarningArgs>& { p.Enter(); return p.warning; }, handle);
  };
  EXPECT_EQ(access(), &probe->warning);
  probe->failure = [] { throw std::runtime_error("x"); };
  EXPECT_EQ(access(), nullptr);
}

// The bridge reports that byte arrays are marshaled by pinning, answering 1.
TEST(Pinning, ByteArraysArePinned) { EXPECT_EQ(CSharp_MorvanefOrvixfBridge_USE_PINNING_FOR_BYTE_ARRAY_MARSHALING_get___(), 1); }

}  // namespace
