// Independent drivers on separate threads: each thread opens, traces through and closes its own
// simulated drivers while the default root logger exists, whose appender every driver start-up
// hands the driver's layout. Run under the sanitizers, a race shows as a report or a crash.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "driver/api/Orvix.h"
#include "logging/LogManager.h"
#include "tests/support/ScratchDirectory.h"

namespace Morvane::Orvix {
namespace {

TEST(ConcurrentDriversTest, ThreadsOpenTraceAndCloseTheirOwnDrivers) {
  Morvane::Test::ScratchDirectory scratch{"orvix_concurrent_drivers"};
  // An unregistered name falls back to the root logger, which creates it and its appender.
  Quenly::LogManager::GetLogger("concurrent-drivers-unregistered");
  std::shared_ptr<Quenly::IAppender> rootAppender;
  ASSERT_TRUE(Quenly::LogManager::FindAppender("root-appender", rootAppender));

  constexpr int kThreads = 8;
  constexpr int kRounds = 50;
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      try {
        for (int round = 0; round < kRounds; ++round) {
          Orvix driver("", false, false, "Simulate=true, Model=71422B, Trace=true");
          if (driver.Identity()->GetInstrumentModel() != "71422B") failures[t] = "wrong model";
          driver.Close();
        }
      } catch (const std::exception& e) {
        failures[t] = e.what();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
  EXPECT_NE(rootAppender->GetLayout(), nullptr);
}

}  // namespace
}  // namespace Morvane::Orvix
