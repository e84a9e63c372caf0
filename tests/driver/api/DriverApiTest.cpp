// The public driver object and its handles on simulated sessions: construction and its
// failures, the shared driver mutex, shared roots, and handles kept after the root is gone.

#include "driver/api/Orvix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "driver/framework/FrameworkExceptions.h"
#include "logging/LogManager.h"
#include "tests/support/ScratchDirectory.h"

namespace Morvane::Orvix {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSimulated = "Simulate=true, Model=71422B, Trace=true";

// Const-ness follows the table: parameterless bool/double/int getters are const, every other
// getter is not.
template <class H>
concept ConstSimulate = requires(const H& h) { h.GetSimulate(); };
template <class H>
concept ConstManufacturer = requires(const H& h) { h.GetInstrumentManufacturer(); };
template <class H>
concept ConstLimitedGetter = requires(const H& h) { h.GetAmplitude(MaxMinDef{}); };
template <class H>
concept ConstPlainGetter = requires(const H& h) { h.GetAmplitude(); };
static_assert(ConstSimulate<IviDriverOperation>);
static_assert(!ConstManufacturer<IviDriverIdentity>);
static_assert(ConstPlainGetter<OrvixOutputChannelOutputVoltage>);
static_assert(!ConstLimitedGetter<OrvixOutputChannelOutputVoltage>);

// The driver's kept trace, drained from its memory appender.
std::string DrainTrace() {
  std::ostringstream text;
  Quenly::LogManager::GetLogger("MvLogger")->FlushTo(text);
  return text.str();
}

// Runs each test in a fresh directory, where trace files land.
class DriverApiTest : public ::testing::Test {
 protected:
  Morvane::Test::ScratchDirectory scratch{"orvix_driver_api"};
};

TEST_F(DriverApiTest, IdentityThroughTheHandleIsTraced) {
  Orvix driver("", false, false, kSimulated);
  DrainTrace();
  const auto& identity = driver.Identity();
  EXPECT_EQ(identity->GetInstrumentModel(), "71422B");
  EXPECT_EQ(identity->GetVendor(), "Morvane Technologies");
  const std::string trace = DrainTrace();
  const auto call = trace.find("IviDriverIdentity.GetVendor()");
  ASSERT_NE(call, std::string::npos) << trace;
  EXPECT_NE(trace.find("  Returned: value=Morvane Technologies", call), std::string::npos) << trace;
  EXPECT_EQ(driver.DriverOperation()->GetDriverSetup(), kSimulated);
  EXPECT_EQ(driver.Utility()->ErrorQuery().Code, 0);
  std::vector<std::string> names{"kept"};
  driver.GetDynamicRepCapNames("OutputChannel", names);
  EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

TEST_F(DriverApiTest, ConstructionFailuresReachTheCaller) {
  try {
    Orvix driver("", true, false, "Simulate=true, Model=ABC123");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Instrument ID query failed.  ", 0), 0u) << e.what();
  }
  EXPECT_THROW(Orvix("", false, false, "Simulate=true, TraceArraySizeMax=x"), std::invalid_argument);
}

TEST_F(DriverApiTest, SharedRootOutlivesTheFirstObject) {
  auto first = std::make_unique<Orvix>("", false, false, kSimulated);
  Orvix second(first->GetInstance());
  EXPECT_EQ(&first->Identity(), &second.Identity());
  first.reset();
  EXPECT_EQ(second.Identity()->GetInstrumentModel(), "71422B");
}

TEST_F(DriverApiTest, OnlyLiveInstancesAreAccepted) {
  int foreign = 0;
  void* stale = nullptr;
  {
    Orvix gone("", false, false, kSimulated);
    stale = gone.GetInstance();
  }
  for (void* address : {static_cast<void*>(nullptr), static_cast<void*>(&foreign), stale}) {
    try {
      Orvix driver(address);
      FAIL();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Invalid Argument");
    }
  }
}

TEST_F(DriverApiTest, KeptHandleFailsAfterTheRootIsGone) {
  std::shared_ptr<IviDriverIdentity> identity;
  std::shared_ptr<IviDriverUtility> utility;
  {
    Orvix driver("", false, false, kSimulated);
    identity = driver.Identity();
    utility = driver.Utility();
  }
  for (const auto& call : {std::function<void()>([&] { identity->GetVendor(); }),
                           std::function<void()>([&] { utility->Reset(); })}) {
    try {
      call();
      FAIL();
    } catch (const OstrelLibraries::NullPointerException& e) {
      EXPECT_STREQ(e.what(), "mpParent expired in DriverNode::GetDriverMutex");
    }
  }
}

// Close holds the driver mutex while it opens the trace file; a FIFO in its place keeps it
// there until the test reads. Meanwhile a member called from a second thread, through a second
// object sharing the root, must wait.
TEST_F(DriverApiTest, SecondThreadWaitsForTheDriverMutex) {
  ASSERT_EQ(::mkfifo("Orvix_LogOutput.txt", 0600), 0);
  Orvix driver("", false, false, kSimulated);
  Orvix shared(driver.GetInstance());
  std::thread closing([&] { driver.Close(); });
  std::this_thread::sleep_for(50ms);  // lets Close reach the file

  std::atomic<bool> secondDone{false};
  std::thread second([&] {
    shared.Identity()->GetVendor();
    secondDone = true;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(secondDone);

  std::ifstream fifo("Orvix_LogOutput.txt");  // unblocks Close
  std::stringstream trace;
  trace << fifo.rdbuf();
  closing.join();
  second.join();
  EXPECT_TRUE(secondDone);
  EXPECT_NE(trace.str().find("--- Orvix.Close() ---"), std::string::npos);
  EXPECT_EQ(trace.str().find("GetVendor"), std::string::npos) << trace.str();
}

}  // namespace
}  // namespace Morvane::Orvix
