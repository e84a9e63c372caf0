// Service requests delivered on the test VISA library's own callback thread: subscribers that call
// the driver, a driver destroyed while a subscriber runs or by a subscriber (its own driver, or
// another driver whose subscriber runs meanwhile), and failing subscribers. Every wait has a
// watchdog, so that a deadlock fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "driver/api/Orvix.h"
#include "driver/features/services/ServiceNodes.h"
#include "tests/driver/features/FeatureTestSupport.h"
#include "tests/driver/features/ServiceRequestHandlers.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using namespace std::chrono_literals;

constexpr auto kWatchdog = 20s;

// Waits for `future`; a deadlock ends the test program with a message (the stuck threads could
// never be joined).
template <class T>
T Within(std::future<T>& future, const char* what) {
  if (future.wait_for(kWatchdog) != std::future_status::ready) {
    std::fprintf(stderr, "deadlock: %s did not finish\n", what);
    std::abort();
  }
  return future.get();
}

std::future<int> RaiseOnVisaThread(Visa::ViSession instrument, int statusByte) {
  return std::async(std::launch::async,
                    [=] { return FakeVisa::RaiseServiceRequest(instrument, static_cast<Visa::ViUInt16>(statusByte)); });
}

class StatusServiceRequestTest : public NodeTest {
 protected:
  void TearDown() override {
    status.reset();
    NodeTest::TearDown();
  }

  // A session on the scripted instrument with service requests enabled.
  OrvixStatusImpl& Enabled() {
    Instrument("71422B");
    status = Make<OrvixStatusImpl>();
    instrument = FakeVisa::LastInstrumentSession();
    status->EnableServiceRequestEvents();
    return *status;
  }

  std::shared_ptr<OrvixStatusImpl> status;
  Visa::ViSession instrument = 0;
};

// A subscriber that calls the driver waits for the driver mutex like any caller, and completes
// once the thread holding it lets go.
TEST_F(StatusServiceRequestTest, SubscriberCallingTheDriverWaitsForTheDriverMutex) {
  auto& node = Enabled();
  std::promise<void> entered;
  std::vector<int> results;
  node.GetServiceRequestEvent() += OnRequest([&](int) {
    entered.set_value();
    const std::lock_guard lock(root->GetDriverMutex());  // as the public handle takes it
    results.push_back(static_cast<int>(node.ReadStatusByteRegister()));
  });
  Answer("+16");
  std::unique_lock held(root->mutex);
  auto delivery = RaiseOnVisaThread(instrument, 64);
  auto started = entered.get_future();
  Within(started, "the delivery");
  EXPECT_EQ(delivery.wait_for(50ms), std::future_status::timeout);
  held.unlock();
  EXPECT_EQ(Within(delivery, "the delivery"), 1);
  EXPECT_EQ(results, std::vector<int>{16});
}

// A status byte without the request bit reaches no subscriber; each request reaches every
// subscriber once, in order, also after an earlier one failed (which is logged).
TEST_F(StatusServiceRequestTest, FailingSubscriberDoesNotStopTheOthers) {
  auto& event = Enabled().GetServiceRequestEvent();
  std::vector<std::string> calls;
  event += OnRequest([&](int) {
    calls.emplace_back("first");
    throw std::runtime_error("subscriber failed");
  });
  event += OnRequest([&](int statusByte) { calls.push_back("second " + std::to_string(statusByte)); });
  Clear();
  auto ignored = RaiseOnVisaThread(instrument, 32);
  EXPECT_EQ(Within(ignored, "the delivery"), 1);
  EXPECT_TRUE(calls.empty());
  for (int i = 0; i < 3; ++i) {
    auto delivery = RaiseOnVisaThread(instrument, 96);
    Within(delivery, "the delivery");
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second 96", "first", "second 96", "first", "second 96"}));
  EXPECT_EQ(Calls(), Lines(3, Line{Error, "  Event handler failed: subscriber failed"}));
}

class DriverTeardownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeVisa::Reset();
    FakeVisa::QueueResponse("Morvane Technologies,71422B,MY0001,1.0.0\n");
    driver = std::make_unique<Orvix>(kInstrumentResource, true, false, "");
    instrument = FakeVisa::LastInstrumentSession();
  }
  void TearDown() override {
    driver.reset();
    FakeVisa::Reset();
  }

  std::unique_ptr<Orvix> driver;
  Visa::ViSession instrument = 0;
};

// Destroying the driver waits for a subscriber still running on VISA's thread, also after Close
// (which does not wait); afterwards a request calls nothing.
class DriverTeardownWhileRunningTest : public DriverTeardownTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DriverTeardownWhileRunningTest, DestroyingTheDriverWaitsForARunningSubscriber) {
  std::promise<void> entered;
  std::promise<void> release;
  auto released = release.get_future().share();
  bool finished = false;
  driver->Status()->GetServiceRequestEvent() += OnRequest([&, released](int) {
    entered.set_value();
    released.wait();
    finished = true;
  });
  driver->Status()->EnableServiceRequestEvents();
  auto delivery = RaiseOnVisaThread(instrument, 64);
  auto started = entered.get_future();
  Within(started, "the delivery");
  if (GetParam()) driver->Close();
  auto destroyed = std::async(std::launch::async, [&] {
    driver.reset();
    return finished;
  });
  EXPECT_EQ(destroyed.wait_for(50ms), std::future_status::timeout);
  release.set_value();
  EXPECT_TRUE(Within(destroyed, "the destruction"));
  EXPECT_EQ(Within(delivery, "the delivery"), 1);
  auto later = RaiseOnVisaThread(instrument, 64);
  EXPECT_EQ(Within(later, "a later request"), 0);
  EXPECT_FALSE(FakeVisa::IsSessionOpen(instrument));
}

INSTANTIATE_TEST_SUITE_P(OpenOrClosed, DriverTeardownWhileRunningTest, ::testing::Bool());

// A subscriber may drop the last reference to the driver: the delivery neither waits for itself
// nor touches what was freed, and the VISA session ends closed.
TEST_F(DriverTeardownTest, SubscriberDroppingTheLastDriverReference) {
  int calls = 0;
  driver->Status()->GetServiceRequestEvent() += OnRequest([&](int) {
    ++calls;
    driver.reset();
  });
  driver->Status()->EnableServiceRequestEvents();
  auto delivery = RaiseOnVisaThread(instrument, 64);
  EXPECT_EQ(Within(delivery, "the delivery"), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(driver);
  EXPECT_FALSE(FakeVisa::IsSessionOpen(instrument));
}

// A subscriber calls the driver through a status handle it kept while the application releases
// its only driver object: a call that has begun finishes on the live tree (which may then go on
// the VISA thread), a call begun after the tree has gone is refused. Timing differs from round to
// round; freed memory used on either thread is a sanitizer report.
TEST_F(DriverTeardownTest, SubscriberCallsThroughAKeptHandleWhileTheDriverIsReleased) {
  driver.reset();
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    FakeVisa::Reset();
    FakeVisa::QueueResponse("Morvane Technologies,71422B,MY0001,1.0.0\n");
    driver = std::make_unique<Orvix>(kInstrumentResource, true, false, "");
    const auto session = FakeVisa::LastInstrumentSession();
    std::promise<void> entered;
    std::string refusal;
    driver->Status()->GetServiceRequestEvent() += OnRequest([&, status = driver->Status()](int) {
      entered.set_value();
      for (;;) {
        try {
          status->Clear();
        } catch (const OstrelLibraries::NullPointerException& e) {
          refusal = e.what();
          return;
        }
      }
    });
    driver->Status()->EnableServiceRequestEvents();
    auto delivery = RaiseOnVisaThread(session, 64);
    auto started = entered.get_future();
    Within(started, "the delivery");
    std::this_thread::sleep_for(std::chrono::microseconds(37 * round));
    driver.reset();
    EXPECT_EQ(Within(delivery, "the delivery"), 1);
    EXPECT_EQ(refusal, "mpParent expired in DriverNode::GetDriverMutex") << "round " << round;
    EXPECT_FALSE(FakeVisa::IsSessionOpen(session));
  }
}

// Subscribers of two drivers release the other driver while that driver's own subscriber runs
// on another VISA thread. A release waits for the released driver's subscriber; when both
// subscribers release each other at once, one of them cannot wait (each would wait for the
// other) and goes on, so exactly one release waited in either case.
class CrossReleaseTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { FakeVisa::Reset(); }
  void TearDown() override {
    drivers[0].reset();
    drivers[1].reset();
    FakeVisa::Reset();
  }

  std::unique_ptr<Orvix> drivers[2];
};

TEST_P(CrossReleaseTest, ReleaseWaitsForTheReleasedDriversSubscriber) {
  const bool bothWays = GetParam();
  Visa::ViSession sessions[2] = {};
  for (int i = 0; i < 2; ++i) {
    FakeVisa::QueueResponse("Morvane Technologies,71422B,MY0001,1.0.0\n");
    drivers[i] = std::make_unique<Orvix>(kInstrumentResource, true, false, "");
    sessions[i] = FakeVisa::LastInstrumentSession();
  }
  std::promise<void> entered[2];
  std::shared_future<void> hasEntered[2] = {entered[0].get_future().share(), entered[1].get_future().share()};
  std::promise<void> releasing;
  auto isReleasing = releasing.get_future().share();
  std::atomic<bool> finished[2] = {false, false};
  std::atomic<int> waitedReleases = 0;
  for (int i = 0; i < 2; ++i) {
    const int other = 1 - i;
    const bool releases = i == 0 || bothWays;
    drivers[i]->Status()->GetServiceRequestEvent() += OnRequest([&, i, other, releases](int) {
      entered[i].set_value();
      hasEntered[other].wait();
      if (releases) {
        if (i == 0) releasing.set_value();
        drivers[other].reset();
        if (finished[other]) ++waitedReleases;
      } else {
        isReleasing.wait();  // a release that does not wait returns before this subscriber ends
        std::this_thread::sleep_for(100ms);
      }
      finished[i] = true;
    });
    drivers[i]->Status()->EnableServiceRequestEvents();
  }
  auto deliveries = std::array{RaiseOnVisaThread(sessions[0], 64), RaiseOnVisaThread(sessions[1], 64)};
  EXPECT_EQ(Within(deliveries[0], "the first driver's delivery"), 1);
  EXPECT_EQ(Within(deliveries[1], "the second driver's delivery"), 1);
  EXPECT_EQ(waitedReleases, 1);
  EXPECT_FALSE(FakeVisa::IsSessionOpen(sessions[1]));
  EXPECT_EQ(FakeVisa::IsSessionOpen(sessions[0]), !bothWays);
}

INSTANTIATE_TEST_SUITE_P(OneOrBothWays, CrossReleaseTest, ::testing::Bool());

}  // namespace
}  // namespace Morvane::Orvix
