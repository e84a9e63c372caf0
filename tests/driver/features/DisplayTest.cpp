// The display: the rows (wire text, traces, simulated defaults), the refused models, the quoted
// text, and the screen dump (block into the caller's array or a vector, the PNG refusal on the
// STU models, the time-out during the transfer and a failed transfer).

#include "driver/features/services/OrvixDisplayImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Display = OrvixDisplayImpl;
using Bytes = std::vector<unsigned char>;
using Refused = OstrelLibraries::OperationNotSupportedException;

class DisplayTest : public NodeTest {
 protected:
  int TimeoutMs() const { return session->GetDriverSupport()->GetIoSupport()->GetIo()->GetTimeout(); }
};

TEST_F(DisplayTest, CommandsTracesAndSimulatedDefaults) {
  Simulate("71422B");
  auto display = Make<Display>();
  CheckCases<Display>(*display, {
      {[](Display& d) { EXPECT_EQ(d.GetFocus(), DisplayFocus::Channel1); }, {"DISP:FOC?"},
       {{Info, "Display.GetFocus()"}, {Info, "  Returned: value=Channel1"}}},
      {[](Display& d) { EXPECT_EQ(d.GetView(), DisplayView::Dual); }, {"DISP:VIEW?"},
       {{Info, "Display.GetView()"}, {Info, "  Returned: value=Dual"}}},
      {[](Display& d) { EXPECT_EQ(d.GetARBRateUnit(), DisplayARBRateUnits::Frequency); }, {"DISP:UNIT:ARBR?"},
       {{Info, "Display.GetARBRateUnit()"}, {Info, "  Returned: value=Frequency"}}},
      {[](Display& d) { EXPECT_EQ(d.GetPulseUnit(), DisplayPulseUnits::Duty); }, {"DISP:UNIT:PULS?"},
       {{Info, "Display.GetPulseUnit()"}, {Info, "  Returned: value=Duty"}}},
      {[](Display& d) { EXPECT_EQ(d.GetRateUnit(), DisplayRateUnits::Frequency); }, {"DISP:UNIT:RATE?"},
       {{Info, "Display.GetRateUnit()"}, {Info, "  Returned: value=Frequency"}}},
      {[](Display& d) { EXPECT_EQ(d.GetSweepRangeMode(), DisplaySweepRange::CenterSpan); }, {"DISP:UNIT:SWE?"},
       {{Info, "Display.GetSweepRangeMode()"}, {Info, "  Returned: value=CenterSpan"}}},
      {[](Display& d) { EXPECT_EQ(d.GetVoltageRangeMode(), DisplayVoltageRange::AmplitudeOff); }, {"DISP:UNIT:VOLT?"},
       {{Info, "Display.GetVoltageRangeMode()"}, {Info, "  Returned: value=AmplitudeOff"}}},
      {[](Display& d) { EXPECT_FALSE(d.GetEnabled()); }, {"DISP?"},
       {{Info, "Display.GetEnabled()"}, {Info, "  Returned: value=False"}}},
      {[](Display& d) { EXPECT_EQ(d.GetText(), "0"); }, {"DISP:TEXT?"},
       {{Info, "Display.GetText()"}, {Info, "  Returned: value=0"}}},
      {[](Display& d) { d.SetView(DisplayView::Graph); }, {"DISP:VIEW GRAPH"},
       {{Info, "Display.SetView(value=Graph)"}}},
      {[](Display& d) { EXPECT_EQ(d.GetView(), DisplayView::Graph); }, {"DISP:VIEW?"},
       {{Info, "Display.GetView()"}, {Info, "  Returned: value=Graph"}}},
      {[](Display& d) { d.SetFocus(DisplayFocus::Channel2); }, {"DISP:FOC CH2"},
       {{Info, "Display.SetFocus(value=Channel2)"}}},
      {[](Display& d) { d.SetARBRateUnit(DisplayARBRateUnits::SRate); }, {"DISP:UNIT:ARBR SRAT"},
       {{Info, "Display.SetARBRateUnit(value=SRate)"}}},
      {[](Display& d) { d.SetPulseUnit(DisplayPulseUnits::Width); }, {"DISP:UNIT:PULS WIDT"},
       {{Info, "Display.SetPulseUnit(value=Width)"}}},
      {[](Display& d) { d.SetRateUnit(DisplayRateUnits::Period); }, {"DISP:UNIT:RATE PER"},
       {{Info, "Display.SetRateUnit(value=Period)"}}},
      {[](Display& d) { d.SetSweepRangeMode(DisplaySweepRange::StartStop); }, {"DISP:UNIT:SWE STAR"},
       {{Info, "Display.SetSweepRangeMode(value=StartStop)"}}},
      {[](Display& d) { d.SetVoltageRangeMode(DisplayVoltageRange::HighLow); }, {"DISP:UNIT:VOLT HIGH"},
       {{Info, "Display.SetVoltageRangeMode(value=HighLow)"}}},
      {[](Display& d) { d.SetEnabled(true); }, {"DISP 1"}, {{Info, "Display.SetEnabled(value=True)"}}},
      {[](Display& d) { d.ClearText(); }, {"DISP:TEXT:CLE"}, {{Info, "Display.ClearText()"}}},
      {[](Display& d) { d.SetText("Hello World"); }, {"DISP:TEXT \"Hello World\""},
       {{Info, "Display.SetText(value=Hello World)"}}},
      {[](Display& d) { EXPECT_EQ(d.GetText(), "Hello World"); }, {"DISP:TEXT?"},
       {{Info, "Display.GetText()"}, {Info, "  Returned: value=Hello World"}}},
      {[](Display& d) { d.SetText("say \"hi\""); }, {"DISP:TEXT \"say \"\"hi\"\"\""},
       {{Info, "Display.SetText(value=say \"hi\")"}}},
      {[](Display& d) { d.SetText(""); }, {"DISP:TEXT \"\""}, {{Info, "Display.SetText(value=)"}}},
  });
}

TEST_F(DisplayTest, RefusedModelsAndText) {
  Simulate("71110A");
  auto display = Make<Display>();
  display->SetText("A");
  EXPECT_EQ(ThrownText<Refused>([&] { display->GetView(); }), "Operation is not supported for model 71110A in GetView");
  EXPECT_EQ(Commands(), Texts{"DISP:TEXT \"A\""});
  Clear();
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { display->SetText("a\nb"); }), "Invalid Argument");
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Calls(), (Lines{{Info, "Display.SetText(value=a\nb)"}}));
  TearDown();
  Simulate("STU71312A");
  display = Make<Display>();
  display->SetEnabled(false);
  EXPECT_EQ(ThrownText<Refused>([&] { display->ClearText(); }),
            "Operation is not supported for model STU71312A in ClearText");
  EXPECT_EQ(ThrownText<Refused>([&] { display->SetText("A"); }),
            "Operation is not supported for model STU71312A in SetText");
  EXPECT_EQ(ThrownText<Refused>([&] { display->SetFocus(DisplayFocus::Channel1); }),
            "Operation is not supported for model STU71312A in SetFocus");
  EXPECT_EQ(Commands(), Texts{"DISP 0"});
}

TEST_F(DisplayTest, InstrumentKeywordsAreExact) {
  Instrument("71422B");
  auto display = Make<Display>();
  Answer("CH2");
  EXPECT_EQ(display->GetFocus(), DisplayFocus::Channel2);
  Clear();
  Answer("0");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { display->GetView(); }),
            "Invalid string value '0' for enumeration 'enum Morvane::Orvix::DisplayView'");
  EXPECT_EQ(Calls(), (Lines{{Info, "Display.GetView()"}}));
}

TEST_F(DisplayTest, ScreenDumpRefusals) {
  Simulate("STU71311A");
  auto display = Make<Display>();
  Bytes caller;
  Quenly::AnyVector<unsigned char> data(caller);
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { display->GetScreenDump(HCopyDataFormat::PNG, data); }),
            "Invalid Argument");
  EXPECT_THROW(display->GetScreenDump(HCopyDataFormat::PNG), std::invalid_argument);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Calls(),
            (Lines{{Info, "Display.GetScreenDump(dataFormat=PNG)"}, {Info, "Display.GetScreenDump(dataFormat=PNG)"}}));
  display->GetScreenDump(HCopyDataFormat::BMP, data);
  EXPECT_EQ(Commands(), (Texts{"HCOP:SDUM:DATA:FORM BMP", "HCOP:SDUM:DATA?"}));
  TearDown();
  Simulate("71120A");
  display = Make<Display>();
  EXPECT_EQ(ThrownText<Refused>([&] { display->GetScreenDump(HCopyDataFormat::BMP); }),
            "Operation is not supported for model 71120A in GetScreenDump");
  EXPECT_TRUE(Commands().empty());
}

// In simulation both forms read ten zero bytes; the time-out is 20000 ms for the transfer only.
TEST_F(DisplayTest, SimulatedScreenDump) {
  Simulate("71422B");
  auto display = Make<Display>();
  session->GetDriverSupport()->GetIoSupport()->GetIo()->SetTimeout(1234);
  EXPECT_EQ(display->GetScreenDump(HCopyDataFormat::PNG), Bytes(10, 0));
  Bytes caller;
  Quenly::AnyVector<unsigned char> data(caller);
  display->GetScreenDump(HCopyDataFormat::BMP, data);
  EXPECT_EQ(caller, Bytes(10, 0));
  EXPECT_EQ(TimeoutMs(), 1234);
  EXPECT_EQ(Commands(), (Texts{"HCOP:SDUM:DATA:FORM PNG", "HCOP:SDUM:DATA?", "HCOP:SDUM:DATA:FORM BMP",
                               "HCOP:SDUM:DATA?"}));
}

TEST_F(DisplayTest, ScreenDumpBlockIntoTheCallersArray) {
  Instrument("71422B");
  auto display = Make<Display>();
  Bytes empty;
  Quenly::AnyVector<unsigned char> small(empty);
  Answer("#15abcde");
  display->GetScreenDump(HCopyDataFormat::PNG, small);
  EXPECT_EQ(empty, (Bytes{'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=AnyVector(5){ a b c d e }"}));
  Bytes hundred(100, 'z');
  Quenly::AnyVector<unsigned char> large(hundred);
  Answer("#15abcde");
  display->GetScreenDump(HCopyDataFormat::PNG, large);
  ASSERT_EQ(hundred.size(), 100u);
  EXPECT_EQ(std::string(hundred.begin(), hundred.begin() + 6), "abcdez");
  Answer("#13xyz");
  EXPECT_EQ(display->GetScreenDump(HCopyDataFormat::BMP), (Bytes{'x', 'y', 'z'}));
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=vector(3){ x y z }"}));
}

// A failed transfer reaches the caller, with the I/O cleared and the time-out restored.
TEST_F(DisplayTest, FailedScreenDumpPassesOn) {
  Instrument("71422B");
  auto display = Make<Display>();
  const int before = TimeoutMs();
  EXPECT_THROW(display->GetScreenDump(HCopyDataFormat::PNG), std::runtime_error);  // no reply queued
  EXPECT_EQ(TimeoutMs(), before);
  EXPECT_EQ(FakeVisa::CallCount("viClear"), 1);
  // An array that cannot grow: the response was read whole, so there is nothing to clear.
  Answer("#15abcde");
  unsigned char fixed[2] = {'z', 'z'};
  Quenly::AnyVector<unsigned char> data(fixed, 2, nullptr);
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { display->GetScreenDump(HCopyDataFormat::PNG, data); }),
            "vector/memory is not resizable");
  EXPECT_EQ(std::string(fixed, fixed + 2), "zz");
  EXPECT_EQ(TimeoutMs(), before);
  EXPECT_EQ(FakeVisa::CallCount("viClear"), 1);
}

}  // namespace
}  // namespace Morvane::Orvix
