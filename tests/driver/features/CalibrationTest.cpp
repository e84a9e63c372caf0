// Calibration: what each operation sends and traces, the simulated defaults, the low 32 bits of
// integer answers, the quoted message, and the security code kept out of every trace.

#include "driver/features/services/ServiceNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Calibration = OrvixCalibrationImpl;

// Adds a check over every traced line of any level, so a test can show that a text never reached
// the trace.
class CalibrationTest : public NodeTest {
 protected:
  // True when no traced line holds `text`.
  bool NowhereTraced(const std::string& text) {
    for (const auto& line : AllLines())
      if (line.second.find(text) != std::string::npos) return false;
    return true;
  }
};

TEST_F(CalibrationTest, CommandsTracesAndSimulatedDefaults) {
  Simulate("STU71312A");
  auto calibration = Make<Calibration>();
  // The rows run in order on one simulated session, so later rows see earlier writes. GetState
  // answers 2 after SetState(2), and GetMessage answers the message set before it. Before any
  // write the simulation answers 0, "0" and False. A quote inside the message is doubled on the
  // wire, and the security code shows as **** in both the command and the call line.
  RunOn<Calibration>(*calibration, {
      {.call = [](Calibration& c) { EXPECT_EQ(c.Calibrate(), 0); }, .commands = {"CAL?"},
       .calls = {{Info, "Calibration.Calibrate()"}, {Info, "  Returned: ret=0"}}},
      {.call = [](Calibration& c) { EXPECT_EQ(c.GetCount(), 0); }, .commands = {"CAL:COUN?"},
       .calls = {{Info, "Calibration.GetCount()"}, {Info, "  Returned: value=0"}}},
      {.call = [](Calibration& c) { EXPECT_FALSE(c.GetSecureStateEnabled()); }, .commands = {"CAL:SEC:STAT?"},
       .calls = {{Info, "Calibration.GetSecureStateEnabled()"}, {Info, "  Returned: value=False"}}},
      {.call = [](Calibration& c) { c.SetState(2); }, .commands = {"CAL:SET 2"},
       .calls = {{Info, "Calibration.SetState(value=2)"}}},
      {.call = [](Calibration& c) { EXPECT_EQ(c.GetState(), 2); }, .commands = {"CAL:SET?"},
       .calls = {{Info, "Calibration.GetState()"}, {Info, "  Returned: value=2"}}},
      {.call = [](Calibration& c) { EXPECT_EQ(c.GetMessage(), "0"); }, .commands = {"CAL:STR?"},
       .calls = {{Info, "Calibration.GetMessage()"}, {Info, "  Returned: value=0"}}},
      {.call = [](Calibration& c) { c.SetMessage("Cal by lab A"); }, .commands = {"CAL:STR \"Cal by lab A\""},
       .calls = {{Info, "Calibration.SetMessage(value=Cal by lab A)"}}},
      {.call = [](Calibration& c) { EXPECT_EQ(c.GetMessage(), "Cal by lab A"); }, .commands = {"CAL:STR?"},
       .calls = {{Info, "Calibration.GetMessage()"}, {Info, "  Returned: value=Cal by lab A"}}},
      {.call = [](Calibration& c) { c.SetMessage("say \"hi\""); }, .commands = {"CAL:STR \"say \"\"hi\"\"\""},
       .calls = {{Info, "Calibration.SetMessage(value=say \"hi\")"}}},
      {.call = [](Calibration& c) { EXPECT_EQ(c.GetSignalValue(), 0.0); }, .commands = {"CAL:VAL?"},
       .calls = {{Info, "Calibration.GetSignalValue()"}, {Info, "  Returned: value=0e+00"}}},
      {.call = [](Calibration& c) { c.SetSignalValue(0.125); }, .commands = {"CAL:VAL 0.125"},
       .calls = {{Info, "Calibration.SetSignalValue(value=0.125)"}}},
      {.call = [](Calibration& c) { c.SetSecureState(true, "AB12"); }, .commands = {"CAL:SEC:STAT 1,****"},
       .calls = {{Info, "Calibration.SetSecureState(mode=True, code=****)"}}},
      {.call = [](Calibration& c) { c.SetSecureCode("XY9"); }, .commands = {"CAL:SEC:CODE ****"},
       .calls = {{Info, "Calibration.SetSecureCode(value=****)"}}},
  });
}

// Integer answers are cut to their low 32 bits and read as signed. 4294967298 is 2^32 + 2 and
// gives 2; 2147483648 is 2^31 and wraps to INT_MIN; -1 stays -1.
TEST_F(CalibrationTest, IntegerAnswersKeepTheirLow32Bits) {
  Instrument("71422B");
  auto calibration = Make<Calibration>();
  Answer("-1");
  EXPECT_EQ(calibration->Calibrate(), -1);
  Answer("4294967298");
  EXPECT_EQ(calibration->GetCount(), 2);
  Answer("2147483648");
  EXPECT_EQ(calibration->GetState(), INT_MIN);
}

// The instrument gets the code unquoted; no trace line, call or I/O, shows it.
TEST_F(CalibrationTest, TheSecurityCodeIsNeverTraced) {
  Instrument("71422B");
  auto calibration = Make<Calibration>();
  calibration->SetSecureState(false, "AB12");
  calibration->SetSecureCode("CD34");
  // Written holds the raw text sent through the fake I/O layer, newline included. Commands below
  // holds the traced form with the code masked.
  const auto written = FakeVisa::Written();
  ASSERT_GE(written.size(), 2u);
  EXPECT_EQ(written[written.size() - 2], "CAL:SEC:STAT 0,AB12\n");
  EXPECT_EQ(written.back(), "CAL:SEC:CODE CD34\n");
  EXPECT_EQ(Commands(), (Texts{"CAL:SEC:STAT 0,****", "CAL:SEC:CODE ****"}));
  EXPECT_EQ(Calls(), (Lines{{Info, "Calibration.SetSecureState(mode=False, code=****)"},
                            {Info, "Calibration.SetSecureCode(value=****)"}}));
  EXPECT_TRUE(NowhereTraced("AB12"));
  EXPECT_TRUE(NowhereTraced("CD34"));

  // The simulation keeps only the mask, so no answer brings the code back either.
  TearDown();
  Simulate("71422B");
  calibration = Make<Calibration>();
  calibration->SetSecureState(false, "AB12");
  EXPECT_FALSE(calibration->GetSecureStateEnabled());
  // The one response recorded carries the mask in place of the code.
  EXPECT_EQ(Responses(), Texts{"0,****"});
  EXPECT_TRUE(NowhereTraced("AB12"));
}

// Each case is refused with std::invalid_argument before anything is written. A semicolon in the
// unquoted code could start another command, and a newline, carriage return or zero byte could end
// the message early.
TEST_F(CalibrationTest, CallerTextThatCouldEndTheCommandIsRefused) {
  Simulate("71422B");
  auto calibration = Make<Calibration>();
  const struct {
    std::function<void()> call;
  } cases[] = {
      {[&] { calibration->SetSecureState(true, "a;*RST"); }},
      {[&] { calibration->SetSecureCode("a\nb"); }},
      {[&] { calibration->SetSecureCode(std::string("a\0b", 3)); }},
      {[&] { calibration->SetMessage("a\rb"); }},
      {[&] { calibration->SetMessage(std::string("a\0b", 3)); }},
  };
  for (const auto& c : cases) {
    // Clear empties the commands and trace between cases, so each check sees one call only.
    Clear();
    EXPECT_EQ(ThrownText<std::invalid_argument>(c.call), "Invalid Argument");
    EXPECT_TRUE(Commands().empty());
    // Only the call line is traced: a refusal by an argument rule adds no error line and no
    // Returned line.
    EXPECT_EQ(Calls().size(), 1u);
  }
  // A semicolon inside the quoted message is harmless.
  calibration->SetMessage("a;b");
  EXPECT_EQ(Commands(), Texts{"CAL:STR \"a;b\""});
}

}  // namespace
}  // namespace Morvane::Orvix
