// The stored states: what each operation sends and traces, the simulated defaults, the low 32
// bits of the number of states, and the refusal of names that could start a command of their own.

#include "driver/features/services/OrvixStateStorageImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Storage = OrvixStateStorageImpl;

class StateStorageTest : public NodeTest {};

TEST_F(StateStorageTest, CommandsTracesAndSimulatedDefaults) {
  Simulate("71110A");
  auto storage = Make<Storage>();
  CheckCases<Storage>(*storage, {
      {[](Storage& s) { s.Save(1); }, {"*SAV 1"}, {{Info, "StateStorage.Save(state=1)"}}},
      {[](Storage& s) { s.Recall(1); }, {"*RCL 1"}, {{Info, "StateStorage.Recall(state=1)"}}},
      {[](Storage& s) { s.Delete(4); }, {"MEM:STAT:DEL 4"}, {{Info, "StateStorage.Delete(state=4)"}}},
      {[](Storage& s) { EXPECT_FALSE(s.IsValidState(3)); }, {"MEM:STAT:VAL? 3"},
       {{Info, "StateStorage.IsValidState(location=3)"}, {Info, "  Returned: ret=False"}}},
      {[](Storage& s) { EXPECT_EQ(s.GetStateName(2), "0"); }, {"MEM:STAT:NAME? 2"},
       {{Info, "StateStorage.GetStateName(state=2)"}, {Info, "  Returned: ret=0"}}},
      {[](Storage& s) { s.SetStateName("MySetup", 2); }, {"MEM:STAT:NAME 2,MySetup"},
       {{Info, "StateStorage.SetStateName(name=MySetup, state=2)"}}},
      {[](Storage& s) { EXPECT_EQ(s.GetCatalog(), "0"); }, {"MEM:STAT:CAT?"},
       {{Info, "StateStorage.GetCatalog()"}, {Info, "  Returned: ret=0"}}},
      {[](Storage& s) { EXPECT_FALSE(s.GetAutoRecallEnabled()); }, {"MEM:STAT:REC:AUTO?"},
       {{Info, "StateStorage.GetAutoRecallEnabled()"}, {Info, "  Returned: value=False"}}},
      {[](Storage& s) { s.SetAutoRecallEnabled(true); }, {"MEM:STAT:REC:AUTO 1"},
       {{Info, "StateStorage.SetAutoRecallEnabled(value=True)"}}},
      {[](Storage& s) { EXPECT_TRUE(s.GetAutoRecallEnabled()); }, {"MEM:STAT:REC:AUTO?"},
       {{Info, "StateStorage.GetAutoRecallEnabled()"}, {Info, "  Returned: value=True"}}},
      {[](Storage& s) { EXPECT_EQ(s.GetNumberOfStates(), 0); }, {"MEM:NST?"},
       {{Info, "StateStorage.GetNumberOfStates()"}, {Info, "  Returned: value=0"}}},
  });
}

TEST_F(StateStorageTest, RepliesOfAnInstrument) {
  Instrument("71422B");
  auto storage = Make<Storage>();
  Answer("\"A\",\"B\",\"C\"");
  EXPECT_EQ(storage->GetCatalog(), "A");
  Answer("1");
  EXPECT_TRUE(storage->IsValidState(3));
  Answer("4294967301");
  EXPECT_EQ(storage->GetNumberOfStates(), 5);
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: value=5"}));
}

TEST_F(StateStorageTest, NamesThatCouldEndTheCommandAreRefused) {
  Simulate("71422B");
  auto storage = Make<Storage>();
  for (const std::string& name : Texts{"a;*RST", "a\nb", "a\rb", std::string("a\0b", 3)}) {
    Clear();
    EXPECT_EQ(ThrownText<std::invalid_argument>([&] { storage->SetStateName(name, 2); }), "Invalid Argument");
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Calls().size(), 1u);
  }
}

}  // namespace
}  // namespace Morvane::Orvix
