/*
 * Checks the subscriber list behind MvEventT: handlers run in the order they were added,
 * duplicates included, and removal matches by the handlers' own IsSame and IsOwn answers rather
 * than by pointer. Handler records each call as "name:value" into a vector the test shares, then
 * runs an optional action, which the tests use to change the list mid-raise or to throw. Raise
 * lets a handler's exception out and stops there, while RaiseCatching logs each failure and goes
 * on to the remaining handlers.
 */
#include "driver/framework/MvEvent.h"

#include <gtest/gtest.h>

#include <functional>

#include "FrameworkTestSupport.h"

namespace Morvane::OstrelLibraries {
namespace {

struct Args {
  int value;
};

// Two Handlers count as the same subscriber when their names match, so a freshly made wrapper can
// stand for one already in the list; IsOwn returns own, and the tests set it to false to show that
// such a wrapper removes nothing.
class Handler final : public MvEventHandlerT<Args> {
 public:
  Handler(std::vector<std::string>& calls, std::string name, bool own = true)
      : calls(calls), name(std::move(name)), own(own) {}
  void OnEvent(const Args& args) override {
    calls.push_back(name + ":" + std::to_string(args.value));
    if (action) action();
  }
  bool IsSame(const MvEventHandler& other) const override {
    auto* h = dynamic_cast<const Handler*>(&other);
    return h != nullptr && h->name == name;
  }
  bool IsOwn() const override { return own; }

  std::vector<std::string>& calls;
  std::string name;
  bool own;
  // Runs after the call is recorded, so a throwing action still leaves its entry in calls.
  std::function<void()> action;
};

TEST(MvEvent, AddRemoveAndOrder) {
  std::vector<std::string> calls;
  MvEventT<Args> event;
  auto a = std::make_shared<Handler>(calls, "a");
  auto b = std::make_shared<Handler>(calls, "b");
  event += a;
  event += b;
  // Adding a twice keeps both entries, and neither the null addition nor the removal of an unknown
  // name changes the list, as the first raise shows.
  event += a;
  event += nullptr;
  event -= std::make_shared<Handler>(calls, "c");  // not in the list
  event.Raise({1});
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
  calls.clear();
  event -= std::make_shared<Handler>(calls, "a");  // a new wrapper for the same subscriber
  event.Raise({2});
  // Only the first matching entry was removed: the list a, b, a became b, a.
  EXPECT_EQ(calls, (std::vector<std::string>{"b:2", "a:2"}));
}

TEST(MvEvent, HandlerThatIsNotOwnIsRemovedOnlyAsItself) {
  std::vector<std::string> calls;
  MvEventT<Args> event;
  auto a = std::make_shared<Handler>(calls, "a");
  event += a;
  // This wrapper has own set to false, so it matches nothing and the count stays 1; only the
  // stored pointer itself removes the entry.
  event -= std::make_shared<Handler>(calls, "a", false);
  EXPECT_EQ(event.GetHandlerCount(), 1u);
  event -= a;
  EXPECT_EQ(event.GetHandlerCount(), 0u);
}

TEST(MvEvent, HandlersMaySubscribeAndUnsubscribeDuringARaise) {
  std::vector<std::string> calls;
  MvEventT<Args> event;
  auto a = std::make_shared<Handler>(calls, "a");
  auto b = std::make_shared<Handler>(calls, "b");
  auto late = std::make_shared<Handler>(calls, "late");
  // a's action empties the list and adds late while the first raise is still running; b is still
  // called and late is not, so that raise works over the list as it stood when it began, and the
  // changes only show on the next raise.
  a->action = [&] {
    event -= a;
    event -= b;
    event += late;
  };
  event += a;
  event += b;
  event.Raise({1});
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1"}));
  calls.clear();
  event.Raise({2});
  EXPECT_EQ(calls, (std::vector<std::string>{"late:2"}));
}

TEST(MvEvent, HandlerExceptions) {
  std::vector<std::string> calls;
  MvEventT<Args> event;
  auto failing = std::make_shared<Handler>(calls, "f");
  failing->action = [] { throw std::runtime_error("boom"); };
  event += failing;
  event += std::make_shared<Handler>(calls, "b");
  // Raise stops at the first throwing handler, so b never sees the value 1.
  EXPECT_THROW(event.Raise({1}), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"f:1"}));
  calls.clear();
  FrameworkTest::RecordingLogger log;
  // RaiseCatching logs the failure at Error and carries on, so b still runs after f throws.
  event.RaiseCatching({2}, log.logger);
  EXPECT_EQ(calls, (std::vector<std::string>{"f:2", "b:2"}));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], (FrameworkTest::LoggedLine{Quenly::LogLevel::Error, "  Event handler failed: boom"}));
}

}  // namespace
}  // namespace Morvane::OstrelLibraries
