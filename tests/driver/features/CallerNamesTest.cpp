// Caller names that go out unquoted (waveform names, state names, security codes): a name that
// could end the message, start another command, argument, string or block, or split its token is
// refused before anything is written, by every operation that sends one; ordinary names go out.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/features/arb/ArbNodes.h"
#include "driver/features/services/ServiceNodes.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using namespace std::string_literals;
using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using Bytes = std::vector<unsigned char>;

class CallerNamesTest : public NodeTest {
 protected:
  ArbWaveform& Arb() { return Made<ArbWaveform>(1); }
};

struct GuardedCall {
  const char* model;
  const char* operation;
  std::function<void(const std::string& name)> call;
  bool secret = false;  // traced and simulated as "****"
};

TEST_F(CallerNamesTest, NamesThatWouldBreakTheirTokenWriteNothing) {
  const Bytes data{'"', ';', '*', 'R', 'S', 'T'};
  const GuardedCall calls[] = {
      {"71422B", "LoadArbWaveform", [&](const std::string& n) { Arb().LoadArbWaveform(n, data); }},
      {"71422B", "LoadArbWaveformDAC", [&](const std::string& n) { Arb().LoadArbWaveformDAC(n, data); }},
      {"71809A", "LoadDualArbWaveform",
       [&](const std::string& n) { Arb().LoadDualArbWaveform(DualArbFormat::Interleaved, n, data); }},
      {"71120A", "SelectWaveform", [&](const std::string& n) { Arb().SelectWaveform(n, MemoryType::None); }},
      {"71110A", "CopyData", [&](const std::string& n) { Arb().CopyData(n); }},
      {"71110A", "DeleteArbWaveform", [&](const std::string& n) { Arb().DeleteArbWaveform(n); }},
      {"71110A", "GetAverage", [&](const std::string& n) { Arb().GetAverage(n); }},
      {"71120A", "GetCrestFactor", [&](const std::string& n) { Arb().GetCrestFactor(n); }},
      {"71110A", "GetDataPoints", [&](const std::string& n) { Arb().GetDataPoints(n); }},
      {"71120A", "GetPeakToPeak", [&](const std::string& n) { Arb().GetPeakToPeak(n); }},
      {"71422B", "SetStateName", [&](const std::string& n) { Make<OrvixStateStorageImpl>()->SetStateName(n, 2); }},
      {"71422B", "SetSecureState", [&](const std::string& n) { Make<OrvixCalibrationImpl>()->SetSecureState(true, n); }, true},
      {"71422B", "SetSecureCode", [&](const std::string& n) { Make<OrvixCalibrationImpl>()->SetSecureCode(n); }, true},
  };
  const std::string hostile[] = {
      "Q\"", "it's", "A;*RST", "A,B", "#15", "A B", "A\tB", "A\rB", "A\nB", "A\0B"s, "A\x01", "\x1b[0m", "A\x7f",
  };
  for (const auto& c : calls) {
    Simulate(c.model);
    for (const auto& name : hostile) {
      Clear();
      EXPECT_EQ(ThrownText<std::invalid_argument>([&] { c.call(name); }), "Invalid Argument") << c.operation;
      EXPECT_TRUE(Commands().empty()) << c.operation;
      EXPECT_EQ(Calls().size(), 1u) << c.operation;  // the call line only
    }
    // What names look like (the instrument's own, and those callers are shown) still go out.
    for (const std::string name : {"WAVE1", "EXP_RISE", "MySetup", "AB12"}) {
      Clear();
      c.call(name);
      ASSERT_FALSE(Commands().empty()) << c.operation;
      EXPECT_NE(Commands().back().find(c.secret ? "****" : name), std::string::npos) << c.operation << " " << name;
    }
    TearDown();
  }
}

}  // namespace
}  // namespace Morvane::Orvix
