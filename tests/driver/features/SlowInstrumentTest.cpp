// An instrument on a loopback socket (through the test VISA library) that answers late. An answer
// that comes after the driver gave up on its query fails that query with VISA's time-out, and the
// next query still reads its own answer, through the command object and the raw I/O alike. A call
// waiting for an answer while another thread releases the last driver object finishes on the
// live tree.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

struct LateAnswerCase {
  const char* name;
  std::function<std::string(Orvix&)> query;
  const char* command;
  const char* lateAnswer;
  const char* ownAnswer;
  const char* expected;
};

// Shorter than in service, with the same shape: the answer comes well after the time-out.
constexpr auto kTimeout = 250ms;
constexpr auto kLate = 600ms;

TEST(LateAnswerTest, NextQueryReadsItsOwnAnswer) {
  const LateAnswerCase cases[] = {
      {"command object",
       [](Orvix& driver) { return std::to_string(static_cast<int>(driver.Status()->ReadStatusByteRegister())); },
       "*STB?", "+16", "+32", "32"},
      {"raw I/O",
       [](Orvix& driver) {
         const auto error = driver.Utility()->ErrorQuery();
         return std::to_string(error.Code) + error.Message;
       },
       "SYST:ERR?", "-113,\"Undefined header\"", "+0,\"No error\"", "0\"No error\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeVisa::Reset();
    ScriptedInstrument instrument({{c.lateAnswer, kLate}, {c.ownAnswer}});
    {
      Orvix driver(instrument.SocketResource(), true, false, "");
      driver.System()->SetIOTimeout(kTimeout);
      EXPECT_EQ(ThrownText<std::runtime_error>([&] { c.query(driver); }),
                "VI_ERROR_TMO: The operation did not complete within the time-out.");
      instrument.WaitUntilAnswered(2);
      driver.System()->SetIOTimeout(20s);  // generous for the loaded sanitizer build
      EXPECT_EQ(c.query(driver), c.expected);
    }
    EXPECT_EQ(instrument.Received(), (std::vector<std::string>{"*IDN?", c.command, "*IDN?", c.command}));
  }
  FakeVisa::Reset();
}

// The application releases its last driver object while another thread is inside a call through
// a handle it kept, waiting for the instrument's answer: the call returns that answer from the
// live tree, which goes when the call ends; a later call on the kept handle is refused.
TEST(ReleaseDuringCallTest, CallUnderWayFinishesOnTheLiveTree) {
  FakeVisa::Reset();
  ScriptedInstrument instrument({{"+16", 300ms}});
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
