// The reference oscillator: keywords sent and read, the simulated defaults, the refused models,
// and a reply that is no keyword.

#include "driver/features/services/ServiceNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Oscillator = OrvixReferenceOscillatorImpl;
using Source = ReferenceOscillatorSource;

class ReferenceOscillatorTest : public NodeTest {};

// The steps share one object, so the later GetSource expects Internal because the earlier
// SetSource sent "ROSC:SOUR INT". GetCurrentSource is still expected to report External, so the
// simulated current source does not follow the selected one.
TEST_F(ReferenceOscillatorTest, CommandsTracesAndSimulatedDefaults) {
  // Model 71422B accepts every oscillator operation, unlike the four models refused in the next
  // test.
  Simulate("71422B");
  auto oscillator = Make<Oscillator>();
  // Each step pairs a call with the exact commands it must send and the trace lines it must log.
  // Getters log a second "  Returned:" line, and setters log only the call line.
  RunOn<Oscillator>(*oscillator, {
      {.call = [](Oscillator& o) { EXPECT_EQ(o.GetSource(), Source::External); }, .commands = {"ROSC:SOUR?"},
       .calls = {{Info, "ReferenceOscillator.GetSource()"}, {Info, "  Returned: value=External"}}},
      {.call = [](Oscillator& o) { EXPECT_EQ(o.GetAutoEnabled(), State::OFF); }, .commands = {"ROSC:SOUR:AUTO?"},
       .calls = {{Info, "ReferenceOscillator.GetAutoEnabled()"}, {Info, "  Returned: value=OFF"}}},
      {.call = [](Oscillator& o) { o.SetAutoEnabled(State::ON); }, .commands = {"ROSC:SOUR:AUTO ON"},
       .calls = {{Info, "ReferenceOscillator.SetAutoEnabled(value=ON)"}}},
      {.call = [](Oscillator& o) { o.SetSource(Source::Internal); }, .commands = {"ROSC:SOUR INT"},
       .calls = {{Info, "ReferenceOscillator.SetSource(value=Internal)"}}},
      {.call = [](Oscillator& o) { EXPECT_EQ(o.GetSource(), Source::Internal); }, .commands = {"ROSC:SOUR?"},
       .calls = {{Info, "ReferenceOscillator.GetSource()"}, {Info, "  Returned: value=Internal"}}},
      {.call = [](Oscillator& o) { EXPECT_EQ(o.GetCurrentSource(), Source::External); },
       .commands = {"ROSC:SOUR:CURR?"},
       .calls = {{Info, "ReferenceOscillator.GetCurrentSource()"}, {Info, "  Returned: value=External"}}},
      {.call = [](Oscillator& o) { o.SetSource(Source::External); }, .commands = {"ROSC:SOUR EXT"},
       .calls = {{Info, "ReferenceOscillator.SetSource(value=External)"}}},
  });
}

TEST_F(ReferenceOscillatorTest, RefusedModelsSendNothing) {
  // Each of these models refuses all five operations. The message ends with the operation's name,
  // for example "Operation is not supported for model 71110A in GetSource".
  for (const char* model : {"STU71311A", "STU71312A", "71110A", "71120A"}) {
    Simulate(model);
    auto oscillator = Make<Oscillator>();
    const std::string prefix = std::string("Operation is not supported for model ") + model + " in ";
    using Refused = OstrelLibraries::OperationNotSupportedException;
    EXPECT_EQ(ThrownText<Refused>([&] { oscillator->GetAutoEnabled(); }), prefix + "GetAutoEnabled");
    EXPECT_EQ(ThrownText<Refused>([&] { oscillator->SetAutoEnabled(State::ON); }), prefix + "SetAutoEnabled");
    EXPECT_EQ(ThrownText<Refused>([&] { oscillator->GetSource(); }), prefix + "GetSource");
    EXPECT_EQ(ThrownText<Refused>([&] { oscillator->SetSource(Source::External); }), prefix + "SetSource");
    EXPECT_EQ(ThrownText<Refused>([&] { oscillator->GetCurrentSource(); }), prefix + "GetCurrentSource");
    // The refusal comes before anything is written, so none of the five calls reaches the
    // instrument.
    EXPECT_TRUE(Commands().empty()) << model;
    // TearDown is called here so each model starts from a fresh simulation and an empty command
    // list. The framework calls it once more after the loop.
    TearDown();
  }
}

// The lookup is exact; a failed one is neither traced nor followed by the status check.
TEST_F(ReferenceOscillatorTest, RepliesAreLookedUpExactly) {
  // The option makes each successful query be followed by a status check, so two answers must be
  // queued for one call.
  Instrument("71422B", ", QueryInstrStatus=true");
  auto oscillator = Make<Oscillator>();
  // Answers are consumed in order: "INT" for "ROSC:SOUR:CURR?", then "0" for the check.
  Answer("INT");
  Answer("0");  // "*ESR?"
  EXPECT_EQ(oscillator->GetCurrentSource(), Source::Internal);
  Clear();
  // The same letters in lower case must not match, so keywords are compared case-sensitively.
  Answer("int");
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { oscillator->GetCurrentSource(); }),
            "Invalid string value 'int' for enumeration 'enum Morvane::Orvix::ReferenceOscillatorSource'");
  EXPECT_EQ(Commands(), Texts{"ROSC:SOUR:CURR?"});
  EXPECT_EQ(Calls(), (Lines{{Info, "ReferenceOscillator.GetCurrentSource()"}}));
  Clear();
  // Five is not one of the named values, so it cannot be turned into a keyword. SetSource fails
  // before writing any command.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { oscillator->SetSource(static_cast<Source>(5)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::ReferenceOscillatorSource', value = "
            "External|4");
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace Morvane::Orvix
