// The display: the rows (wire text, traces, simulated defaults), the refused models, the quoted
// text, and the screen dump (block into the caller's array or a vector, the PNG refusal on the
// STU models, the time-out during the transfer and a failed transfer).

#include "driver/features/services/ServiceNodes.h"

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
  // Reads the time-out the I/O layer holds now, in milliseconds, so a test can check that a screen
  // dump puts it back.
  int TimeoutMs() const { return session->GetDriverSupport()->GetIoSupport()->GetIo()->GetTimeout(); }
};

TEST_F(DisplayTest, CommandsTracesAndSimulatedDefaults) {
  Simulate("71422B");
  auto display = Make<Display>();
  // The rows share one simulated session, so GetView answers Graph only after SetView(Graph). Enum
  // values go out as short keywords: Graph as GRAPH, Channel2 as CH2, SRate as SRAT, StartStop as
  // STAR. Text is quoted with inner quotes doubled, and an empty text still goes out as a pair of
  // quotes.
  RunOn<Display>(*display, {
      {.call = [](Display& d) { EXPECT_EQ(d.GetFocus(), DisplayFocus::Channel1); }, .commands = {"DISP:FOC?"},
       .calls = {{Info, "Display.GetFocus()"}, {Info, "  Returned: value=Channel1"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetView(), DisplayView::Dual); }, .commands = {"DISP:VIEW?"},
       .calls = {{Info, "Display.GetView()"}, {Info, "  Returned: value=Dual"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetARBRateUnit(), DisplayARBRateUnits::Frequency); },
       .commands = {"DISP:UNIT:ARBR?"},
       .calls = {{Info, "Display.GetARBRateUnit()"}, {Info, "  Returned: value=Frequency"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetPulseUnit(), DisplayPulseUnits::Duty); },
       .commands = {"DISP:UNIT:PULS?"},
       .calls = {{Info, "Display.GetPulseUnit()"}, {Info, "  Returned: value=Duty"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetRateUnit(), DisplayRateUnits::Frequency); },
       .commands = {"DISP:UNIT:RATE?"},
       .calls = {{Info, "Display.GetRateUnit()"}, {Info, "  Returned: value=Frequency"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetSweepRangeMode(), DisplaySweepRange::CenterSpan); },
       .commands = {"DISP:UNIT:SWE?"},
       .calls = {{Info, "Display.GetSweepRangeMode()"}, {Info, "  Returned: value=CenterSpan"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetVoltageRangeMode(), DisplayVoltageRange::AmplitudeOff); },
       .commands = {"DISP:UNIT:VOLT?"},
       .calls = {{Info, "Display.GetVoltageRangeMode()"}, {Info, "  Returned: value=AmplitudeOff"}}},
      {.call = [](Display& d) { EXPECT_FALSE(d.GetEnabled()); }, .commands = {"DISP?"},
       .calls = {{Info, "Display.GetEnabled()"}, {Info, "  Returned: value=False"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetText(), "0"); }, .commands = {"DISP:TEXT?"},
       .calls = {{Info, "Display.GetText()"}, {Info, "  Returned: value=0"}}},
      {.call = [](Display& d) { d.SetView(DisplayView::Graph); }, .commands = {"DISP:VIEW GRAPH"},
       .calls = {{Info, "Display.SetView(value=Graph)"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetView(), DisplayView::Graph); }, .commands = {"DISP:VIEW?"},
       .calls = {{Info, "Display.GetView()"}, {Info, "  Returned: value=Graph"}}},
      {.call = [](Display& d) { d.SetFocus(DisplayFocus::Channel2); }, .commands = {"DISP:FOC CH2"},
       .calls = {{Info, "Display.SetFocus(value=Channel2)"}}},
      {.call = [](Display& d) { d.SetARBRateUnit(DisplayARBRateUnits::SRate); }, .commands = {"DISP:UNIT:ARBR SRAT"},
       .calls = {{Info, "Display.SetARBRateUnit(value=SRate)"}}},
      {.call = [](Display& d) { d.SetPulseUnit(DisplayPulseUnits::Width); }, .commands = {"DISP:UNIT:PULS WIDT"},
       .calls = {{Info, "Display.SetPulseUnit(value=Width)"}}},
      {.call = [](Display& d) { d.SetRateUnit(DisplayRateUnits::Period); }, .commands = {"DISP:UNIT:RATE PER"},
       .calls = {{Info, "Display.SetRateUnit(value=Period)"}}},
      {.call = [](Display& d) { d.SetSweepRangeMode(DisplaySweepRange::StartStop); },
       .commands = {"DISP:UNIT:SWE STAR"},
       .calls = {{Info, "Display.SetSweepRangeMode(value=StartStop)"}}},
      {.call = [](Display& d) { d.SetVoltageRangeMode(DisplayVoltageRange::HighLow); },
       .commands = {"DISP:UNIT:VOLT HIGH"},
       .calls = {{Info, "Display.SetVoltageRangeMode(value=HighLow)"}}},
      {.call = [](Display& d) { d.SetEnabled(true); }, .commands = {"DISP 1"},
       .calls = {{Info, "Display.SetEnabled(value=True)"}}},
      {.call = [](Display& d) { d.ClearText(); }, .commands = {"DISP:TEXT:CLE"},
       .calls = {{Info, "Display.ClearText()"}}},
      {.call = [](Display& d) { d.SetText("Hello World"); }, .commands = {"DISP:TEXT \"Hello World\""},
       .calls = {{Info, "Display.SetText(value=Hello World)"}}},
      {.call = [](Display& d) { EXPECT_EQ(d.GetText(), "Hello World"); }, .commands = {"DISP:TEXT?"},
       .calls = {{Info, "Display.GetText()"}, {Info, "  Returned: value=Hello World"}}},
      {.call = [](Display& d) { d.SetText("say \"hi\""); }, .commands = {"DISP:TEXT \"say \"\"hi\"\"\""},
       .calls = {{Info, "Display.SetText(value=say \"hi\")"}}},
      {.call = [](Display& d) { d.SetText(""); }, .commands = {"DISP:TEXT \"\""},
       .calls = {{Info, "Display.SetText(value=)"}}},
  });
}

// Runs two models in turn. On 71110A text works but the view does not; on STU71312A, of these
// calls, only enabling works.
TEST_F(DisplayTest, RefusedModelsAndText) {
  Simulate("71110A");
  auto display = Make<Display>();
  display->SetText("A");
  // The model gate refuses before writing, so the only command recorded is the SetText that went
  // through.
  EXPECT_EQ(ThrownText<Refused>([&] { display->GetView(); }), "Operation is not supported for model 71110A in GetView");
  EXPECT_EQ(Commands(), Texts{"DISP:TEXT \"A\""});
  Clear();
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { display->SetText("a\nb"); }), "Invalid Argument");
  EXPECT_TRUE(Commands().empty());
  // The refused text is traced as given, newline included, though nothing is sent.
  EXPECT_EQ(Calls(), (Lines{{Info, "Display.SetText(value=a\nb)"}}));
  TearDown();
  Simulate("STU71312A");
  display = Make<Display>();
  // SetEnabled is allowed on this model while the text and focus operations are refused, so only
  // its command reaches the wire.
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
  // The scripted reply is the wire keyword, mapped back to the enum value.
  EXPECT_EQ(display->GetFocus(), DisplayFocus::Channel2);
  Clear();
  Answer("0");
  // An answer that matches no keyword of DisplayView throws std::runtime_error from the
  // conversion. The trace keeps only the call line, with no Returned line.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { display->GetView(); }),
            "Invalid string value '0' for enumeration 'enum Morvane::Orvix::DisplayView'");
  EXPECT_EQ(Calls(), (Lines{{Info, "Display.GetView()"}}));
}

TEST_F(DisplayTest, ScreenDumpRefusals) {
  Simulate("STU71311A");
  auto display = Make<Display>();
  Bytes caller;
  Quenly::AnyVector<unsigned char> data(caller);
  // On this model PNG is refused as an argument, with std::invalid_argument rather than the model
  // gate. Both overloads refuse it before any command, and each attempt still traces its call
  // line.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { display->GetScreenDump(HCopyDataFormat::PNG, data); }),
            "Invalid Argument");
  EXPECT_THROW(display->GetScreenDump(HCopyDataFormat::PNG), std::invalid_argument);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Calls(),
            (Lines{{Info, "Display.GetScreenDump(dataFormat=PNG)"}, {Info, "Display.GetScreenDump(dataFormat=PNG)"}}));
  display->GetScreenDump(HCopyDataFormat::BMP, data);
  // BMP is allowed here: the format command goes first, then the data query.
  EXPECT_EQ(Commands(), (Texts{"HCOP:SDUM:DATA:FORM BMP", "HCOP:SDUM:DATA?"}));
  TearDown();
  Simulate("71120A");
  display = Make<Display>();
  // On 71120A the screen dump is refused by the model gate, before any command.
  EXPECT_EQ(ThrownText<Refused>([&] { display->GetScreenDump(HCopyDataFormat::BMP); }),
            "Operation is not supported for model 71120A in GetScreenDump");
  EXPECT_TRUE(Commands().empty());
}

// In simulation both forms read ten zero bytes; the time-out is 20000 ms for the transfer only.
TEST_F(DisplayTest, SimulatedScreenDump) {
  Simulate("71422B");
  auto display = Make<Display>();
  // A time-out other than the default is set first, so the check below shows whether the transfer
  // puts the caller's value back.
  session->GetDriverSupport()->GetIoSupport()->GetIo()->SetTimeout(1234);
  // PNG is accepted on this model, unlike on the STU models.
  EXPECT_EQ(display->GetScreenDump(HCopyDataFormat::PNG), Bytes(10, 0));
  Bytes caller;
  Quenly::AnyVector<unsigned char> data(caller);
  display->GetScreenDump(HCopyDataFormat::BMP, data);
  EXPECT_EQ(caller, Bytes(10, 0));
  EXPECT_EQ(TimeoutMs(), 1234);
  // Each dump sends the format command and then the query, so the two calls give four commands in
  // this order.
  EXPECT_EQ(Commands(), (Texts{"HCOP:SDUM:DATA:FORM PNG", "HCOP:SDUM:DATA?", "HCOP:SDUM:DATA:FORM BMP",
                               "HCOP:SDUM:DATA?"}));
}

// A scripted instrument answers with literal blocks, so the copy into arrays of different sizes
// can be checked byte for byte.
TEST_F(DisplayTest, ScreenDumpBlockIntoTheCallersArray) {
  Instrument("71422B");
  auto display = Make<Display>();
  Bytes empty;
  Quenly::AnyVector<unsigned char> small(empty);
  Answer("#15abcde");
  display->GetScreenDump(HCopyDataFormat::PNG, small);
  // An empty caller vector grows to the five bytes of "#15abcde" (one length digit, length 5).
  EXPECT_EQ(empty, (Bytes{'a', 'b', 'c', 'd', 'e'}));
  // The trace shows the copied bytes as an AnyVector of five.
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=AnyVector(5){ a b c d e }"}));
  Bytes hundred(100, 'z');
  Quenly::AnyVector<unsigned char> large(hundred);
  Answer("#15abcde");
  display->GetScreenDump(HCopyDataFormat::PNG, large);
  // A larger vector keeps its size: the first five bytes are overwritten and the sixth still holds
  // 'z', giving "abcdez".
  ASSERT_EQ(hundred.size(), 100u);
  EXPECT_EQ(std::string(hundred.begin(), hundred.begin() + 6), "abcdez");
  Answer("#13xyz");
  // The overload that returns a vector sizes it to the block, three bytes here, and traces it as
  // vector(3).
  EXPECT_EQ(display->GetScreenDump(HCopyDataFormat::BMP), (Bytes{'x', 'y', 'z'}));
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: ret=vector(3){ x y z }"}));
}

// A failed transfer reaches the caller, with the I/O cleared and the time-out restored.
TEST_F(DisplayTest, FailedScreenDumpPassesOn) {
  Instrument("71422B");
  auto display = Make<Display>();
  const int before = TimeoutMs();
  // An array that cannot grow: the response was read whole, so there is nothing to clear.
  Answer("#15abcde");
  unsigned char fixed[2] = {'z', 'z'};
  Quenly::AnyVector<unsigned char> data(fixed, 2, nullptr);
  // A two-byte array that cannot grow cannot take five bytes, so the call throws and the array
  // keeps both of its 'z' bytes.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { display->GetScreenDump(HCopyDataFormat::PNG, data); }),
            "vector/memory is not resizable");
  EXPECT_EQ(std::string(fixed, fixed + 2), "zz");
  EXPECT_EQ(TimeoutMs(), before);
  EXPECT_EQ(FakeVisa::CallCount("viClear"), 0);
  // With no reply queued the read itself fails; this time the I/O is cleared once, and the
  // time-out is still restored.
  EXPECT_THROW(display->GetScreenDump(HCopyDataFormat::PNG), std::runtime_error);  // no reply queued
  EXPECT_EQ(TimeoutMs(), before);
  EXPECT_EQ(FakeVisa::CallCount("viClear"), 1);
}

// A reply that is no block is an error, not an empty image; the caller's array keeps its bytes.
TEST_F(DisplayTest, AScreenDumpReplyThatIsNoBlockIsAnError) {
  Instrument("71422B");
  auto display = Make<Display>();
  const int before = TimeoutMs();
  // Both bad replies below must fail with this same text.
  const std::string notABlock = "Reply from instrument is not a definite-length block.";
  Answer("-222,\"Data out of range\"");
  // A reply that does not start with "#" fails with this message rather than giving an empty
  // vector.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { display->GetScreenDump(HCopyDataFormat::BMP); }), notABlock);
  Bytes caller{'k', 'e', 'e', 'p'};
  Quenly::AnyVector<unsigned char> data(caller);
  Settle();
  // This header claims nine length digits but only three characters follow, so the reply is
  // refused as well.
  Answer("#9123");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { display->GetScreenDump(HCopyDataFormat::PNG, data); }), notABlock);
  EXPECT_EQ(caller, (Bytes{'k', 'e', 'e', 'p'}));
  // After both failures the time-out is back to its value from before the first call.
  EXPECT_EQ(TimeoutMs(), before);
}

}  // namespace
}  // namespace Morvane::Orvix
