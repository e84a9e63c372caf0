/*
 * Tests the flat C entry points behind events and their handlers. A handler handle is created and
 * then given function-pointer delegates for OnEvent, IsSame and IsOwn through director_connect. It
 * is added to an event with addition_assign and removed with subtraction_assign, and the event's
 * execute delivers to it. The delegates record what they saw in file-scope state, which SetUp
 * resets before every test. Failures never throw back to the test: each one becomes a pending
 * entry in the harness, read with Pendings() or Single(). Every test deletes the handles it made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/dotnet/Events.h"
#include "tests/support/DotNetHarness.h"

namespace {

using Morvane::Orvix::ServiceRequestEventArgs;
using Morvane::Orvix::StatusByteFlags;
using Morvane::OstrelLibraries::IviWarningEventArgs;
using Morvane::Test::DotNetHarness;
using Morvane::Test::Pending;

// What the managed delegates saw.
std::vector<std::string> calls;
// Value returned by IsSame. Tests set it to 1 to make two distinct handlers claim to be the same
// one.
int isSameAnswer = 0;
// Last pointer IsSame received. It shows whether the bridge passed the other handler's stored
// object or its handle.
const void* isSameOther = nullptr;

// Appends one entry per delivery, so the size of `calls` counts how many times an event reached
// the handler.
void OnPlain() { calls.push_back("plain"); }
// Records the status byte as an integer. For example, args built from StatusByteFlags(64) append
// "request 64".
void OnRequest(const ServiceRequestEventArgs* args) {
  calls.push_back("request " + std::to_string(static_cast<int>(const_cast<ServiceRequestEventArgs*>(args)->GetStatusByte())));
}
// Appends the warning's code, not its text. The adapter test depends on this difference.
void OnWarning(const IviWarningEventArgs* args) { calls.push_back("warning " + args->GetCode()); }
// Records its argument before answering, so a test can check both the answer and what was
// compared.
int IsSame(const void* other) {
  isSameOther = other;
  return isSameAnswer;
}
// An IsOwn delegate that answers 0. With no IsOwn delegate connected, IsOwn answers 1, as the
// unconnected test shows.
int IsOwnFalse() { return 0; }

// Each test gets a fresh harness. The file-scope delegate state outlives tests, so SetUp clears
// it.
class Events : public testing::Test {
 protected:
  // Without this reset, entries and answers from an earlier test would leak into the next one's
  // expectations.
  void SetUp() override {
    calls.clear();
    isSameAnswer = 0;
    isSameOther = nullptr;
  }
  DotNetHarness harness;
};

// Builds a ServiceRequest handler connected to `onEvent` and IsSame, with no IsOwn delegate. The
// caller owns the returned handle. Director(nullptr) leaves OnEvent unconnected, so invoking it
// fails as a pure virtual call.
void* Director(void (*onEvent)(const ServiceRequestEventArgs*)) {
  void* handler = CSharp_MorvanefOrvixfBridge_new_ServiceRequestMvEventHandler___();
  CSharp_MorvanefOrvixfBridge_ServiceRequestMvEventHandler_director_connect___(handler, onEvent, IsSame, nullptr);
  return handler;
}

// With no delegates connected, OnEvent and IsSame each leave a DirectorPureVirtualException
// pending and IsSame answers 0. Both IsOwn entry points answer 1 without leaving anything pending.
TEST_F(Events, UnconnectedDirectorIsPureVirtual) {
  void* handler = CSharp_MorvanefOrvixfBridge_new_MvEventHandler___();
  CSharp_MorvanefOrvixfBridge_MvEventHandler_OnEvent___(handler);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_MvEventHandler_IsSame___(handler, handler), 0u);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_MvEventHandler_IsOwn___(handler), 1u);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_MvEventHandler_IsOwnSwigExplicitMvEventHandler___(handler), 1u);
  // Only two entries appear, so the IsOwn calls above raised nothing.
  EXPECT_EQ(harness.Pendings(),
            (std::vector<Pending>{
                {0, "exception 0",
                 "<Swig::DirectorPureVirtualException> : Attempt to invoke pure virtual method "
                 "Morvane::OstrelLibraries::MvEventHandler::OnEvent",
                 std::nullopt},
                {0, "exception 0",
                 "<Swig::DirectorPureVirtualException> : Attempt to invoke pure virtual method "
                 "Morvane::OstrelLibraries::MvEventHandler::IsSame",
                 std::nullopt}}));
  CSharp_MorvanefOrvixfBridge_delete_MvEventHandler___(handler);
}

// The plain IsOwn dispatches to the connected delegate and answers 0. The SwigExplicit entry point
// bypasses the delegate and still answers 1.
TEST_F(Events, IsOwnDelegateAnswersButNotTheExplicitBase) {
  void* handler = CSharp_MorvanefOrvixfBridge_new_MvEventHandler___();
  CSharp_MorvanefOrvixfBridge_MvEventHandler_director_connect___(handler, OnPlain, IsSame, IsOwnFalse);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_MvEventHandler_IsOwn___(handler), 0u);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_MvEventHandler_IsOwnSwigExplicitMvEventHandler___(handler), 1u);
  CSharp_MorvanefOrvixfBridge_MvEventHandler_OnEvent___(handler);
  EXPECT_EQ(calls, std::vector<std::string>{"plain"});
  CSharp_MorvanefOrvixfBridge_delete_MvEventHandler___(handler);
}

// The IsSame entry point unwraps `b` before calling the delegate. A null other handle is refused
// before any comparison.
TEST_F(Events, IsSameSeesTheOtherHandlersStoredPointer) {
  void* a = Director(OnRequest);
  void* b = Director(OnRequest);
  isSameAnswer = 1;
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_ServiceRequestMvEventHandler_IsSame___(a, b), 1u);
  // Handles point at a shared_ptr. The delegate receives the raw object that b's shared_ptr holds,
  // not the handle itself.
  EXPECT_EQ(isSameOther, static_cast<std::shared_ptr<Morvane::OstrelLibraries::MvEventHandlerT<ServiceRequestEventArgs>>*>(b)->get());
  // A null other handle answers 0 and leaves the "reference is null" entry checked below.
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_ServiceRequestMvEventHandler_IsSame___(a, nullptr), 0u);
  EXPECT_EQ(harness.Single(),
            (Pending{0, "argument 1",
                     "Morvane::OstrelLibraries::MvEventHandlerT< Morvane::Orvix::ServiceRequestEventArgs > const & reference is null",
                     std::nullopt}));
  CSharp_MorvanefOrvixfBridge_delete_ServiceRequestMvEventHandler___(a);
  CSharp_MorvanefOrvixfBridge_delete_ServiceRequestMvEventHandler___(b);
}

// Null event arguments are rejected before any dispatch. No delegate runs, and each call leaves
// one "type is null" entry.
TEST_F(Events, NullArgumentsCallNoHandler) {
  void* event = CSharp_MorvanefOrvixfBridge_new_ServiceRequestMvEvent___();
  void* handler = Director(OnRequest);
  CSharp_MorvanefOrvixfBridge_ServiceRequestMvEvent_addition_assign___(event, handler);
  CSharp_MorvanefOrvixfBridge_ServiceRequestMvEvent_execute___(event, nullptr);
  // This handler is never connected. Even so, only the null-argument entry appears, so the null
  // check comes before the pure virtual dispatch.
  void* warning = CSharp_MorvanefOrvixfBridge_new_WarningMvEventHandler___();
  CSharp_MorvanefOrvixfBridge_WarningMvEventHandler_OnEvent___(warning, nullptr);
  CSharp_MorvanefOrvixfBridge_delete_WarningMvEventHandler___(warning);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(harness.Pendings(),
            (std::vector<Pending>{{0, "argument 1", "Morvane::Orvix::ServiceRequestEventArgs const & type is null", std::nullopt},
                                  {0, "argument 1", "Morvane::OstrelLibraries::IviWarningEventArgs const & type is null",
                                   std::nullopt}}));
  CSharp_MorvanefOrvixfBridge_delete_ServiceRequestMvEventHandler___(handler);
  CSharp_MorvanefOrvixfBridge_delete_ServiceRequestMvEvent___(event);
}

// The middle handler has no OnEvent. Only the first handler records "request 64", and only one
// entry is pending, so the third handler is never reached.
TEST_F(Events, RaiseStopsAtTheFirstFailingHandler) {
  void* event = CSharp_MorvanefOrvixfBridge_new_ServiceRequestMvEvent___();
  void* handlers[] = {Director(OnRequest), Director(nullptr), Director(OnRequest)};
  // addition_assign returns the event handle itself, which lets the managed side chain
  // subscriptions.
  for (void* h : handlers) EXPECT_EQ(CSharp_MorvanefOrvixfBridge_ServiceRequestMvEvent_addition_assign___(event, h), event);
  // The event keeps its handlers after the managed side freed its handles.
  for (void* h : handlers) CSharp_MorvanefOrvixfBridge_delete_ServiceRequestMvEventHandler___(h);
  // A status byte of 64 is what the first handler's entry must show.
  ServiceRequestEventArgs args(StatusByteFlags(64));
  CSharp_MorvanefOrvixfBridge_ServiceRequestMvEvent_execute___(event, &args);
  EXPECT_EQ(calls, std::vector<std::string>{"request 64"});
  // The one pending entry comes from the unconnected middle handler.
  EXPECT_EQ(harness.Pendings().size(), 1u);
  CSharp_MorvanefOrvixfBridge_delete_ServiceRequestMvEvent___(event);
}

// The same handler added twice is delivered twice, going from 0 to 2 calls. One subtraction
// removes a single copy, so the next execute adds exactly one call, reaching 3. A null handle is
// ignored on both add and remove.
TEST_F(Events, SubscribeTwiceUnsubscribeOnce) {
  void* event = CSharp_MorvanefOrvixfBridge_new_MvEvent___();
  void* handler = CSharp_MorvanefOrvixfBridge_new_MvEventHandler___();
  CSharp_MorvanefOrvixfBridge_MvEventHandler_director_connect___(handler, OnPlain, IsSame, nullptr);
  CSharp_MorvanefOrvixfBridge_MvEvent_addition_assign___(event, handler);
  CSharp_MorvanefOrvixfBridge_MvEvent_addition_assign___(event, handler);
  // A null handler still returns the event and adds nothing. Calls stay at 2 and nothing is
  // pending.
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_MvEvent_addition_assign___(event, nullptr), event);
  CSharp_MorvanefOrvixfBridge_MvEvent_execute___(event);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_MvEvent_subtraction_assign___(event, handler), event);
  CSharp_MorvanefOrvixfBridge_MvEvent_subtraction_assign___(event, nullptr);
  CSharp_MorvanefOrvixfBridge_MvEvent_execute___(event);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_TRUE(harness.Pendings().empty());
  CSharp_MorvanefOrvixfBridge_delete_MvEventHandler___(handler);
  CSharp_MorvanefOrvixfBridge_delete_MvEvent___(event);
  // Deleting a null event handle leaves no pending entry either.
  CSharp_MorvanefOrvixfBridge_delete_MvEvent___(nullptr);
}

// Two runs: `other` was never added, but IsSame answers 1 for it. With other's IsOwn unset
// (answering 1), subtracting `other` removes `subscribed`, so 0 calls remain. With IsOwnFalse,
// nothing is removed and the warning is still delivered once.
TEST_F(Events, UnsubscribeAnotherHandlerThatClaimsTheSame) {
  for (auto [isOwn, remaining] : {std::pair{true, 0u}, std::pair{false, 1u}}) {
    calls.clear();
    void* event = CSharp_MorvanefOrvixfBridge_new_WarningMvEvent___();
    void* subscribed = CSharp_MorvanefOrvixfBridge_new_WarningMvEventHandler___();
    void* other = CSharp_MorvanefOrvixfBridge_new_WarningMvEventHandler___();
    CSharp_MorvanefOrvixfBridge_WarningMvEventHandler_director_connect___(subscribed, OnWarning, IsSame, nullptr);
    CSharp_MorvanefOrvixfBridge_WarningMvEventHandler_director_connect___(other, OnWarning, IsSame,
                                                                          isOwn ? nullptr : IsOwnFalse);
    // This must be set before the subtraction, because the removal asks IsSame.
    isSameAnswer = 1;
    CSharp_MorvanefOrvixfBridge_WarningMvEvent_addition_assign___(event, subscribed);
    CSharp_MorvanefOrvixfBridge_WarningMvEvent_subtraction_assign___(event, other);
    IviWarningEventArgs args("W1");
    CSharp_MorvanefOrvixfBridge_WarningMvEvent_execute___(event, &args);
    EXPECT_EQ(calls.size(), remaining);
    for (void* h : {subscribed, other}) CSharp_MorvanefOrvixfBridge_delete_WarningMvEventHandler___(h);
    CSharp_MorvanefOrvixfBridge_delete_WarningMvEvent___(event);
  }
}

// An adapter upcast to its base handle shares ownership with the adapter handle. director_connect
// on this non-director base changes nothing, so OnEvent runs the adapter's lambda, which records
// text "t" rather than OnWarning's code "c". Upcasting or connecting a null handle raises nothing.
TEST_F(Events, ConnectIgnoresNonDirectorsAndAdaptersUpcast) {
  using Adapter = Morvane::Orvix::Bridge::HandlerAdapter<IviWarningEventArgs>;
  // This handle is heap-allocated like the bridge's own handles and is released through
  // delete_WarningMvEventHandlerAdapter.
  auto* adapter = new std::shared_ptr<Adapter>(std::make_shared<Adapter>([](const IviWarningEventArgs& a) { calls.push_back(a.GetText()); }));
  void* base = CSharp_MorvanefOrvixfBridge_WarningMvEventHandlerAdapter_SWIGSmartPtrUpcast___(adapter);
  // A count of 2 means the adapter handle and the upcast base handle share one object.
  EXPECT_EQ(adapter->use_count(), 2);
  CSharp_MorvanefOrvixfBridge_WarningMvEventHandler_director_connect___(base, OnWarning, nullptr, nullptr);
  // The code is "c" and the text is "t", so the recorded entry shows which callback ran.
  IviWarningEventArgs args("c", "t");
  CSharp_MorvanefOrvixfBridge_WarningMvEventHandler_OnEvent___(base, &args);
  EXPECT_EQ(calls, std::vector<std::string>{"t"});
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_WarningMvEventHandlerAdapter_SWIGSmartPtrUpcast___(nullptr), nullptr);
  CSharp_MorvanefOrvixfBridge_delete_WarningMvEventHandler___(base);
  CSharp_MorvanefOrvixfBridge_delete_WarningMvEventHandlerAdapter___(adapter);
  CSharp_MorvanefOrvixfBridge_MvEventHandler_director_connect___(nullptr, OnPlain, nullptr, nullptr);
  EXPECT_TRUE(harness.Pendings().empty());
}

}  // namespace
