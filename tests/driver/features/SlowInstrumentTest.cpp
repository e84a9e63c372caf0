// An instrument on a loopback socket (through the test VISA library) that answers late. A call
// waiting for an answer while another thread releases the last driver object finishes on the
// live tree.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "driver/api/Orvix.h"
#include "driver/framework/FrameworkExceptions.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/ScriptedInstrument.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace Morvane::Orvix {
namespace {

using namespace std::chrono_literals;
namespace FakeVisa = Morvane::Test::FakeVisa;
using Morvane::Test::ScriptedInstrument;
using OstrelLibraries::NullPointerException;

// The application releases its last driver object while another thread is inside a call through
// a handle it kept, waiting for the instrument's answer: the call returns that answer from the
// live tree, which goes when the call ends; a later call on the kept handle is refused.
TEST(ReleaseDuringCallTest, CallUnderWayFinishesOnTheLiveTree) {
  FakeVisa::Reset();
  ScriptedInstrument instrument({{"Morvane Technologies,71422B,MY0001,1.0.0"}, {"+16", 300ms}});
  auto driver = std::make_unique<Orvix>(instrument.SocketResource(), true, false, "");
  const std::shared_ptr<OrvixStatus> status = driver->Status();
  auto call = std::async(std::launch::async, [&] { return static_cast<int>(status->ReadStatusByteRegister()); });
  instrument.WaitUntilReceived(2);
  driver.reset();
  EXPECT_EQ(call.get(), 16);
  EXPECT_EQ(ThrownText<NullPointerException>([&] { status->Clear(); }),
            "mpParent expired in DriverNode::GetDriverMutex");
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);
  FakeVisa::Reset();
}

}  // namespace
}  // namespace Morvane::Orvix
