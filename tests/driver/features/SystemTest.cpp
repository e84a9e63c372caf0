// System operations: stored states by number, direct I/O on the raw chain, time-outs, the serial
// number, and the instrument's date and time under a fixed time zone with summer time.

#include "driver/features/services/ServiceNodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"
#include "tests/support/ScopedTimeZone.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using namespace std::chrono;
using Seconds = duration<double>;
using Bytes = std::vector<unsigned char>;

class SystemTest : public NodeTest {
 protected:
  // Held for every test: January times in the expectations are one hour ahead of UTC and July
  // times two hours ahead, so local conversions don't depend on the host's zone.
  Morvane::Test::ScopedTimeZone zone{Morvane::Test::kCentralEuropeanTime};

  // Reads the time-out actually set on the session's I/O object, in milliseconds, untraced, so
  // tests can check what reached I/O independently of GetIOTimeout.
  int TimeoutMs() const { return session->GetDriverSupport()->GetIoSupport()->GetIo()->GetTimeout(); }
};

TEST_F(SystemTest, StatesSerialNumberAndTracingChild) {
  Simulate("71110A");
  auto system = Make<OrvixSystemImpl>();
  system->SaveState(3);
  system->RecallState(0);
  // The simulated serial number comes back without any command, so only the two state commands are
  // recorded below.
  EXPECT_EQ(system->GetSerialNumber(), "Sim0000");
  EXPECT_EQ(Commands(), (Texts{"*SAV 3", "*RCL 0"}));
  // Each call traces one Info line; a getter adds an indented Returned line with its value.
  EXPECT_EQ(Calls(), (Lines{{Info, "System.SaveState(state=3)"},
                            {Info, "System.RecallState(state=0)"},
                            {Info, "System.GetSerialNumber()"},
                            {Info, "  Returned: value=Sim0000"}}));
  // The tracing child hangs under the system node itself, and a public handle to it is also
  // available.
  ASSERT_TRUE(system->GetTracingNode());
  EXPECT_EQ(system->GetTracingNode()->GetParent(), system);
  EXPECT_TRUE(system->GetTracingHandle());
}

// The caller's bytes go out unchanged, with no status check even when the session asks for one.
TEST_F(SystemTest, DirectIoUsesTheRawChain) {
  // Status querying is on, yet no "*ESR?" appears in the expectations below: direct I/O skips the
  // status check.
  Instrument("71422B", ", QueryInstrStatus=true");
  auto system = Make<OrvixSystemImpl>();
  system->WriteString("*IDN?");
  Answer("Morvane Technologies,71422B,MY0001,1.0.0");
  EXPECT_EQ(system->ReadString(), "Morvane Technologies,71422B,MY0001,1.0.0");
  // The caller owns ten bytes; reading three through an AnyVector over it leaves the caller's
  // vector holding exactly those three, so the read resizes it rather than overwriting a prefix.
  Bytes caller(10, 'z');
  Quenly::AnyVector<unsigned char> buffer(caller);
  Answer("abc");
  system->ReadBytes(buffer);
  EXPECT_EQ(caller, (Bytes{'a', 'b', 'c'}));
  Answer("de");
  // Without a buffer a new vector is returned; the trace tells the two forms apart as "vector" and
  // "AnyVector".
  EXPECT_EQ(system->ReadBytes(), (Bytes{'d', 'e'}));
  system->WriteBytes(Bytes{'X', 'Y'});
  Bytes out{'Q', ';'};
  system->WriteBytes(Quenly::AnyVector<unsigned char>(out));
  system->ClearIO();
  EXPECT_EQ(FakeVisa::CallCount("viClear"), 1);
  // Only the string write is recorded as a command; the byte writes are checked on the raw written
  // data below.
  EXPECT_EQ(Commands(), Texts{"*IDN?"});
  EXPECT_EQ(Calls(), (Lines{{Info, "System.WriteString(data=*IDN?)"},
                            {Info, "System.ReadString()"},
                            {Info, "  Returned: ret=Morvane Technologies,71422B,MY0001,1.0.0"},
                            {Info, "System.ReadBytes()"},
                            {Info, "  Returned: ret=AnyVector(3){ a b c }"},
                            {Info, "System.ReadBytes()"},
                            {Info, "  Returned: ret=vector(2){ d e }"},
                            {Info, "System.WriteBytes(buffer=vector(2){ X Y })"},
                            {Info, "System.WriteBytes(buffer=AnyVector(2){ Q ; })"},
                            {Info, "System.ClearIO()"}}));
  const auto written = FakeVisa::Written();
  ASSERT_GE(written.size(), 3u);
  // The two byte writes are the last raw writes, each sent as given with a newline added.
  EXPECT_EQ(written[written.size() - 2], "XY\n");
  EXPECT_EQ(written.back(), "Q;\n");
}

TEST_F(SystemTest, TimeOutsInMilliseconds) {
  Simulate("71422B");
  auto system = Make<OrvixSystemImpl>();
  system->SetIOTimeout(Seconds(2.5));
  // 2.5 s is 2500 ms. Below, 0.9 ms truncates to 0, and 2147483.647 s gives 2147483647, the
  // largest int.
  EXPECT_EQ(TimeoutMs(), 2500);
  EXPECT_EQ(system->GetIOTimeout(), Seconds(2.5));
  system->SetIOTimeout(Seconds(0.0009));
  EXPECT_EQ(TimeoutMs(), 0);
  system->SetIOTimeout(Seconds(2147483.647));
  EXPECT_EQ(TimeoutMs(), 2147483647);
  // Index 1 is the GetIOTimeout call and index 2 its Returned line; TimeoutMs adds nothing to the
  // trace.
  EXPECT_EQ(Calls()[0], (Line{Info, "System.SetIOTimeout(value=2.5s)"}));
  EXPECT_EQ(Calls()[2], (Line{Info, "  Returned: value=2.5s"}));
  system->SetIOTimeout(Seconds(3));
  // Negative, one millisecond past the int limit, NaN and infinity are all refused. Both calls
  // throw before touching I/O, so the 3000 ms set above stays and nothing is sent.
  for (const double seconds : {-0.001, 2147483.648, std::nan(""), std::numeric_limits<double>::infinity()}) {
    Clear();
    EXPECT_EQ(ThrownText<std::out_of_range>([&] { system->SetIOTimeout(Seconds(seconds)); }), "Time-out out of range");
    EXPECT_EQ(ThrownText<std::out_of_range>([&] { system->WaitForOperationComplete(Seconds(seconds)); }),
              "Time-out out of range");
    EXPECT_EQ(TimeoutMs(), 3000);
    EXPECT_TRUE(Commands().empty());
  }
}

// "*OPC?" is read under the given time-out; the earlier one comes back.
TEST_F(SystemTest, WaitForOperationComplete) {
  Instrument("71422B");
  auto system = Make<OrvixSystemImpl>();
  const int before = TimeoutMs();
  Answer("1");
  // The ten seconds apply only to the "*OPC?" read answered with "1".
  system->WaitForOperationComplete(Seconds(10));
  EXPECT_EQ(Commands(), Texts{"*OPC?"});
  EXPECT_EQ(Calls(), (Lines{{Info, "System.WaitForOperationComplete(maxTime=10s)"}}));
  EXPECT_EQ(TimeoutMs(), before);
}

TEST_F(SystemTest, SetDateTimeSendsLocalWholeSeconds) {
  Simulate("71422B");
  auto system = Make<OrvixSystemImpl>();
  // 12:05:09.750 UTC is 13:05:09 local in January; the 750 ms are dropped, and date and time go
  // out as two commands.
  system->SetDateTime(sys_days{year{2024} / 1 / 15} + 12h + 5min + 9s + 750ms);
  EXPECT_EQ(Commands(), (Texts{"SYST:DATE 2024,1,15", "SYST:TIME 13,5,9"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "System.SetDateTime(value=Mon Jan 15 13:05:09 2024)"}}));
  // Summer time: set, then get gives the same whole seconds back.
  const system_clock::time_point summer = sys_days{year{2024} / 7 / 1} + 10h + 30min;
  system->SetDateTime(summer);
  // The simulation keeps the value that was set, so a time point without fractional seconds reads
  // back equal.
  EXPECT_EQ(system->GetDateTime(), summer);
  // A fresh driver for a model without date and time support: both calls throw before any command.
  TearDown();
  Simulate("71110A");
  system = Make<OrvixSystemImpl>();
  EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { system->SetDateTime(summer); }),
            "Operation is not supported for model 71110A in SetDateTime");
  EXPECT_EQ(ThrownText<OstrelLibraries::OperationNotSupportedException>([&] { system->GetDateTime(); }),
            "Operation is not supported for model 71110A in GetDateTime");
  EXPECT_TRUE(Commands().empty());
}

// Replies are local times: in July "12,0,0.250" is 10:00:00.250 UTC, and fractional seconds are
// kept. Zero-padded fields such as "05" are read as numbers.
TEST_F(SystemTest, GetDateTimeFromInstrumentReplies) {
  Instrument("71422B");
  auto system = Make<OrvixSystemImpl>();
  const struct {
    const char* date;
    const char* time;
    system_clock::time_point value;
  } cases[] = {
      {"2024,7,1", "12,0,0.250", sys_days{year{2024} / 7 / 1} + 10h + 250ms},
      {"2024,1,15", "13,05,09.750", sys_days{year{2024} / 1 / 15} + 12h + 5min + 9s + 750ms},
      // One second before 1970 UTC: mktime's -1 is a valid answer here.
      {"1970,1,1", "0,59,59", sys_days{year{1970} / 1 / 1} - 1s},
  };
  for (const auto& c : cases) {
    Clear();
    Answer(c.date);
    Answer(c.time);
    EXPECT_EQ(system->GetDateTime(), c.value) << c.date;
    // The date is asked before the time, matching the order of the queued answers.
    EXPECT_EQ(Commands(), (Texts{"SYST:DATE?", "SYST:TIME?"}));
  }
  // Checked after the loop: each round starts with Clear, so only the last case's trace is left,
  // printed in local time.
  EXPECT_EQ(Calls(), (Lines{{Info, "System.GetDateTime()"}, {Info, "  Returned: value=Thu Jan  1 00:59:59 1970"}}));
}

// No time point for the date: thrown after the status check, with no Returned line.
// Such a date is no answer the instrument would give: the next command clears the device first.
TEST_F(SystemTest, DatesWithoutTimePointAreOutOfRange) {
  const struct {
    const char* date;
    const char* time;
  } cases[] = {{"0,1,1", "0,0,0"}, {"2300,1,1", "0,0,0"}, {"1600,1,1", "0,0,0"},
               {"99999999999,1,1", "0,0,0"}, {"2024,1,1", "0,0,9e99"},
               // The lowest 64-bit numbers: no overflow on the way to the calendar fields.
               {"-9223372036854775808,1,1", "0,0,0"}, {"2024,-9223372036854775808,1", "0,0,0"},
               {"2024,1,-9223372036854775808", "-9223372036854775808,-9223372036854775808,0"}};
  for (const auto& c : cases) {
    // Each case gets a fresh driver, so a device clear left pending by one case cannot be counted
    // in the next.
    TearDown();
    Instrument("71422B", ", QueryInstrStatus=true");
    auto system = Make<OrvixSystemImpl>();
    Clear();
    Answer(c.date);
    Answer(c.time);
    // A clean status makes the range error, not an instrument error, the one that is thrown.
    Answer("0");  // "*ESR?"
    EXPECT_EQ(ThrownText<std::out_of_range>([&] { system->GetDateTime(); }), "Date and time out of range") << c.date;
    EXPECT_EQ(Commands(), (Texts{"SYST:DATE?", "SYST:TIME?", "*ESR?"}));
    EXPECT_EQ(Calls(), (Lines{{Info, "System.GetDateTime()"}}));
    // Counted here so the check covers only the clear made by the next write.
    const int clears = FakeVisa::CallCount("viClear");
    system->WriteString("*CLS");
    EXPECT_EQ(FakeVisa::CallCount("viClear"), clears + 1) << c.date;
  }
}

TEST_F(SystemTest, SimulatedDateNeverSetIsNow) {
  Simulate("71422B");
  auto system = Make<OrvixSystemImpl>();
  const auto before = system_clock::now();
  // With no date set, the simulated value falls between two readings of the system clock.
  const auto value = system->GetDateTime();
  EXPECT_LE(before, value);
  EXPECT_LE(value, system_clock::now());
}

}  // namespace
}  // namespace Morvane::Orvix
