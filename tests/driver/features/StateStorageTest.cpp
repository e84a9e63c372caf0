// The stored states: what each operation sends and traces, the simulated defaults, the low 32
// bits of the number of states, and the refusal of names that could start a command of their own.

#include "driver/features/services/ServiceNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Storage = OrvixStateStorageImpl;

class StateStorageTest : public NodeTest {};

// With 71110A simulated, each query first returns a default: "0" for text and numbers, and False
// for flags. The default holds until a set changes it, as SetAutoRecallEnabled does from False to
// True.
TEST_F(StateStorageTest, CommandsTracesAndSimulatedDefaults) {
  Simulate("71110A");
  auto storage = Make<Storage>();
  // SetStateName takes the name before the state, but the command puts the state first:
  // "MEM:STAT:NAME 2,MySetup".
  RunOn<Storage>(*storage, {
      {.call = [](Storage& s) { s.Save(1); }, .commands = {"*SAV 1"}, .calls = {{Info, "StateStorage.Save(state=1)"}}},
      {.call = [](Storage& s) { s.Recall(1); }, .commands = {"*RCL 1"},
       .calls = {{Info, "StateStorage.Recall(state=1)"}}},
      {.call = [](Storage& s) { s.Delete(4); }, .commands = {"MEM:STAT:DEL 4"},
       .calls = {{Info, "StateStorage.Delete(state=4)"}}},
      {.call = [](Storage& s) { EXPECT_FALSE(s.IsValidState(3)); }, .commands = {"MEM:STAT:VAL? 3"},
       .calls = {{Info, "StateStorage.IsValidState(location=3)"}, {Info, "  Returned: ret=False"}}},
      {.call = [](Storage& s) { EXPECT_EQ(s.GetStateName(2), "0"); }, .commands = {"MEM:STAT:NAME? 2"},
       .calls = {{Info, "StateStorage.GetStateName(state=2)"}, {Info, "  Returned: ret=0"}}},
      {.call = [](Storage& s) { s.SetStateName("MySetup", 2); }, .commands = {"MEM:STAT:NAME 2,MySetup"},
       .calls = {{Info, "StateStorage.SetStateName(name=MySetup, state=2)"}}},
      {.call = [](Storage& s) { EXPECT_EQ(s.GetCatalog(), "0"); }, .commands = {"MEM:STAT:CAT?"},
       .calls = {{Info, "StateStorage.GetCatalog()"}, {Info, "  Returned: ret=0"}}},
      {.call = [](Storage& s) { EXPECT_FALSE(s.GetAutoRecallEnabled()); }, .commands = {"MEM:STAT:REC:AUTO?"},
       .calls = {{Info, "StateStorage.GetAutoRecallEnabled()"}, {Info, "  Returned: value=False"}}},
      {.call = [](Storage& s) { s.SetAutoRecallEnabled(true); }, .commands = {"MEM:STAT:REC:AUTO 1"},
       .calls = {{Info, "StateStorage.SetAutoRecallEnabled(value=True)"}}},
      {.call = [](Storage& s) { EXPECT_TRUE(s.GetAutoRecallEnabled()); }, .commands = {"MEM:STAT:REC:AUTO?"},
       .calls = {{Info, "StateStorage.GetAutoRecallEnabled()"}, {Info, "  Returned: value=True"}}},
      {.call = [](Storage& s) { EXPECT_EQ(s.GetNumberOfStates(), 0); }, .commands = {"MEM:NST?"},
       .calls = {{Info, "StateStorage.GetNumberOfStates()"}, {Info, "  Returned: value=0"}}},
  });
}

TEST_F(StateStorageTest, RepliesOfAnInstrument) {
  // With a scripted instrument, each query reads the next answer queued by Answer instead of a
  // simulated default.
  Instrument("71422B");
  auto storage = Make<Storage>();
  // The catalog reply lists quoted names, but GetCatalog returns only the first one, unquoted:
  // "A".
  Answer("\"A\",\"B\",\"C\"");
  EXPECT_EQ(storage->GetCatalog(), "A");
  Answer("1");
  EXPECT_TRUE(storage->IsValidState(3));
  // 4294967301 is 2^32 + 5, so keeping only the low 32 bits gives 5. The trace logs the cut value,
  // not the reply.
  Answer("4294967301");
  EXPECT_EQ(storage->GetNumberOfStates(), 5);
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: value=5"}));
}

// Each name holds a ';', newline, carriage return or NUL, any of which could end the command
// early. For example, "a;*RST" would otherwise be followed by a reset command of its own.
TEST_F(StateStorageTest, NamesThatCouldEndTheCommandAreRefused) {
  Simulate("71422B");
  auto storage = Make<Storage>();
  // The length of 3 keeps the NUL inside the name; built from the literal alone, the string would
  // stop before it.
  for (const std::string& name : Texts{"a;*RST", "a\nb", "a\rb", std::string("a\0b", 3)}) {
    Clear();
    EXPECT_EQ(ThrownText<std::invalid_argument>([&] { storage->SetStateName(name, 2); }), "Invalid Argument");
    EXPECT_TRUE(Commands().empty());
    // The one trace line is the call itself, so the name is checked after the call is traced and
    // before anything is sent.
    EXPECT_EQ(Calls().size(), 1u);
  }
}

}  // namespace
}  // namespace Morvane::Orvix
