// The phase-lock node and its phase-lock modulation child: bare and channel forms, the
// instrument-wide angle unit and its rules, the gates, and the child built with the node.

#include "driver/features/modulation/ModulationNodes.h"

#include <gtest/gtest.h>

#include "driver/api/Orvix.h"
#include "tests/driver/features/FeatureTestSupport.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using Lock = OrvixOutputChannelPhaseLockImplSuper;
using LockModulation = OrvixOutputChannelPhaseLockModulationImplSuper;

// Run hands each case's action the phase-lock node of the case's channel.
class OutputChannelPhaseLockTest : public NodeCaseTest<Lock> {
 protected:
  Lock& NodeOf(int n) override { return *Channel(n).GetPhaseLockNode(); }
};

// Targets the child node rather than the phase-lock node, so Run's cases call the modulation
// operations directly.
class OutputChannelPhaseLockModulationTest : public NodeCaseTest<LockModulation> {
 protected:
  // Reaches the child through the phase-lock node and dereferences both, so both must exist for
  // every model in the cases, including the refused ones.
  LockModulation& NodeOf(int n) override { return *Channel(n).GetPhaseLockNode()->GetModulationNode(); }
};

// SynchronizeChannels and Reference send a bare command with no argument. GetPhase(Default) is the
// plain query, and SetPhase(Default) on a 71421A sends "DEF". Channel 2 of a 71110A still writes
// the bare "PHAS 45.5". With no reply, GetPhaseUnit returns Default and GetUnlockErrorEnabled
// returns False.
TEST_F(OutputChannelPhaseLockTest, CommandsAndTraces) {
  // Unlike the channel forms, the phase-unit cases never carry "SOUR<n>:", even on channel 2 of a
  // multi-channel model.
  Run({
      {"71422B", 2, [](Lock& n) { n.SynchronizeChannels(); }, {"SOUR2:PHAS:SYNC"},
       {{Info, "OutputChannelPhaseLock.SynchronizeChannels()"}}},
      {"71120A", 1, [](Lock& n) { n.Reference(); }, {"PHAS:REF"}, {{Info, "OutputChannelPhaseLock.Reference()"}}},
      {"71809A", 1, [](Lock& n) { n.Reference(); }, {"SOUR1:PHAS:REF"}, {{Info, "OutputChannelPhaseLock.Reference()"}}},
      {"71422B", 2, [](Lock& n) { n.GetPhase(MaxMinDef::Default); }, {"SOUR2:PHAS?"},
       {{Info, "OutputChannelPhaseLock.GetPhase(phase=Default)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71120A", 1, [](Lock& n) { n.GetPhase(MaxMinDef::Maximum); }, {"PHAS? MAX"},
       {{Info, "OutputChannelPhaseLock.GetPhase(phase=Maximum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71421A", 1, [](Lock& n) { n.SetPhase(MaxMinDef::Default); }, {"SOUR1:PHAS DEF"},
       {{Info, "OutputChannelPhaseLock.SetPhase(phase=Default)"}}},
      {"71110A", 2, [](Lock& n) { n.SetPhase(45.5); }, {"PHAS 45.5"}, {{Info, "OutputChannelPhaseLock.SetPhase(value=45.5)"}}},
      // The angle unit is one setting of the instrument: the same text on every channel and model.
      {"71421A", 1, [](Lock& n) { n.SetPhaseUnit(AngleUnits::Second); }, {"UNIT:ANGL SEC"},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=Second)"}}},
      {"71421A", 2, [](Lock& n) { n.SetPhaseUnit(AngleUnits::Second); }, {"UNIT:ANGL SEC"},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=Second)"}}},
      {"71110A", 1, [](Lock& n) { n.SetPhaseUnit(AngleUnits::Radian); }, {"UNIT:ANGL RAD"},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=Radian)"}}},
      {"STU71312A", 2, [](Lock& n) { n.SetPhaseUnit(AngleUnits::Default); }, {"UNIT:ANGL DEF"},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=Default)"}}},
      {"71110A", 2, [](Lock& n) { n.GetPhaseUnit(); }, {"UNIT:ANGL?"},
       {{Info, "OutputChannelPhaseLock.GetPhaseUnit()"}, {Info, "  Returned: value=Default"}}},
      {"71110A", 1, [](Lock& n) { n.GetUnlockErrorEnabled(); }, {"PHAS:UNL:ERR:STAT?"},
       {{Info, "OutputChannelPhaseLock.GetUnlockErrorEnabled()"}, {Info, "  Returned: value=False"}}},
      {"71422A", 2, [](Lock& n) { n.GetUnlockErrorEnabled(); }, {"SOUR2:PHAS:UNL:ERR:STAT?"},
       {{Info, "OutputChannelPhaseLock.GetUnlockErrorEnabled()"}, {Info, "  Returned: value=False"}}},
      {"71409B", 1, [](Lock& n) { n.SetUnlockErrorEnabled(true); }, {"SOUR1:PHAS:UNL:ERR:STAT 1"},
       {{Info, "OutputChannelPhaseLock.SetUnlockErrorEnabled(value=True)"}}},
  });
}

// The 71110A lacks SynchronizeChannels, the only NotSupported case here. Default for the phase is
// refused on the 71110A (read) and the 71120A (write). The unit rules vary by model: Sample is
// refused everywhere shown, Second is refused on the 71110A but accepted on the 71421A, and
// Default is refused on the 71120A but accepted on the STU71312A.
TEST_F(OutputChannelPhaseLockTest, Refusals) {
  // The unnamed enum value 7 shows the order of checks. On a 71120A it fails the unit rules as
  // InvalidArgument. On a 71809A it passes them and fails only when converted to a keyword, as
  // NoKeyword, and the trace prints the raw number.
  Run({
      {"71110A", 1, [](Lock& n) { n.SynchronizeChannels(); }, {},
       {{Info, "OutputChannelPhaseLock.SynchronizeChannels()"},
        {Error, "  Operation is not supported for model 71110A in SynchronizeChannels"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in SynchronizeChannels")},
      {"71110A", 1, [](Lock& n) { n.GetPhase(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPhaseLock.GetPhase(phase=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](Lock& n) { n.SetPhase(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPhaseLock.SetPhase(phase=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71422B", 1, [](Lock& n) { n.SetPhaseUnit(AngleUnits::Sample); }, {},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=Sample)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](Lock& n) { n.SetPhaseUnit(AngleUnits::Sample); }, {},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=Sample)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71110A", 1, [](Lock& n) { n.SetPhaseUnit(AngleUnits::Second); }, {},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=Second)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](Lock& n) { n.SetPhaseUnit(AngleUnits::Default); }, {},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71120A", 1, [](Lock& n) { n.SetPhaseUnit(static_cast<AngleUnits>(7)); }, {},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=7)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71809A", 1, [](Lock& n) { n.SetPhaseUnit(static_cast<AngleUnits>(7)); }, {},
       {{Info, "OutputChannelPhaseLock.SetPhaseUnit(value=7)"}},
       {},
       Refused<NoKeyword>("Failed to get string value for enumeration 'enum Morvane::Orvix::AngleUnits', value = 7")},
  });
}

// Simulating the model is enough to build the modulation child: nothing is called on the node
// before these checks.
TEST_F(OutputChannelPhaseLockTest, ModulationChildIsBuiltWithTheNode) {
  Simulate("71812A");
  for (int n : {1, 2}) {
    auto& lock = *Channel(n).GetPhaseLockNode();
    ASSERT_TRUE(lock.GetModulationNode());
    EXPECT_EQ(lock.GetModulationNode()->GetParent().get(), &lock);
    // The child's first RC index is the channel number minus one, so channel 1 maps to 0 and
    // channel 2 to 1.
    EXPECT_EQ(lock.GetModulationNode()->GetRCIndex(0), n - 1);
    EXPECT_TRUE(lock.GetModulationHandle());
  }
  // Building and inspecting the children sends no instrument commands.
  EXPECT_TRUE(Commands().empty());
}

TEST_F(OutputChannelPhaseLockTest, SessionUpdateReachesTheModulationChild) {
  Simulate("71812A");
  // Clearing the session tree on the fixture's collection must reach the nested child as well as
  // the phase-lock node.
  collection->SetSessionTree(nullptr);
  EXPECT_EQ(Channel(2).GetPhaseLockNode()->GetSession(), nullptr);
  // The child is checked separately because a null session on the parent does not by itself show
  // that the update reached the child.
  EXPECT_EQ(Channel(2).GetPhaseLockNode()->GetModulationNode()->GetSession(), nullptr);
}

// Through the public handles: every channel has its modulation handles, and Modulation() is one
// handle for the phase-lock node's whole life.
TEST(ModulationThroughOrvix, ChannelHandlesReachTheirNodes) {
  // Builds the driver through its public constructor, with simulation and the 71812A model chosen
  // in the option string.
  Orvix driver("", false, false, "Simulate=true, Model=71812A");
  // Index 1 is the second channel; index 0 below is the first.
  const auto& channel = (*driver.OutputChannels())[1];
  EXPECT_TRUE(channel->AM() && channel->BPSK() && channel->FM() && channel->FSK() && channel->PhaseLock() &&
              channel->PM() && channel->PWM() && channel->SumModulation() && channel->Pulse());
  const auto& modulation = channel->PhaseLock()->Modulation();
  ASSERT_TRUE(modulation);
  // A second call to Modulation() returns the same handle object, compared by address.
  EXPECT_EQ(&channel->PhaseLock()->Modulation(), &modulation);
  // In simulation the phase written here is stored and read back unchanged.
  modulation->SetPhase(30.0);
  EXPECT_EQ(modulation->GetPhase(), 30.0);
  channel->AM()->SetEnabled(true);
  EXPECT_TRUE(channel->AM()->GetEnabled());
  // Enabling AM on the second channel leaves the first channel's AM disabled, so simulated state
  // is kept per channel.
  EXPECT_FALSE((*driver.OutputChannels())[0]->AM()->GetEnabled());
  // A 71812A has a Pulse handle but refuses GetPeriod. Through the public API this surfaces as
  // OstrelLibraries::OperationNotSupportedException.
  EXPECT_THROW(channel->Pulse()->GetPeriod(), OstrelLibraries::OperationNotSupportedException);
}

// The 71812A, 71809A and 71822A pass the gate and use "SOUR<n>:PHAS:MOD". MIN and MAX are appended
// to the query or write, and the plain read is traced with "value=" rather than "ret=".
TEST_F(OutputChannelPhaseLockModulationTest, CommandsAndTraces) {
  Run({
      {"71812A", 2, [](LockModulation& n) { n.GetPhase(MaxMinDef::Minimum); }, {"SOUR2:PHAS:MOD? MIN"},
       {{Info, "OutputChannelPhaseLockModulation.GetPhase(phase=Minimum)"}, {Info, "  Returned: ret=0e+00"}}},
      {"71809A", 1, [](LockModulation& n) { n.SetPhase(30.0); }, {"SOUR1:PHAS:MOD 30"},
       {{Info, "OutputChannelPhaseLockModulation.SetPhase(value=30)"}}},
      {"71822A", 1, [](LockModulation& n) { n.SetPhase(MaxMinDef::Maximum); }, {"SOUR1:PHAS:MOD MAX"},
       {{Info, "OutputChannelPhaseLockModulation.SetPhase(phase=Maximum)"}}},
      {"71822A", 2, [](LockModulation& n) { n.GetPhase(); }, {"SOUR2:PHAS:MOD?"},
       {{Info, "OutputChannelPhaseLockModulation.GetPhase()"}, {Info, "  Returned: value=0e+00"}}},
  });
}

// The 71422B, STU71312A and 71110A fail at the gate with an Error trace line. The 71812A passes
// the gate but refuses Default in both directions as InvalidArgument, whereas the phase-lock
// node's own phase accepts Default on a 71421A.
TEST_F(OutputChannelPhaseLockModulationTest, Refusals) {
  Run({
      {"71422B", 1, [](LockModulation& n) { n.GetPhase(MaxMinDef::Minimum); }, {},
       {{Info, "OutputChannelPhaseLockModulation.GetPhase(phase=Minimum)"},
        {Error, "  Operation is not supported for model 71422B in GetPhase"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71422B in GetPhase")},
      {"STU71312A", 1, [](LockModulation& n) { n.SetPhase(30.0); }, {},
       {{Info, "OutputChannelPhaseLockModulation.SetPhase(value=30)"},
        {Error, "  Operation is not supported for model STU71312A in SetPhase"}},
       {}, Refused<NotSupported>("Operation is not supported for model STU71312A in SetPhase")},
      {"71110A", 1, [](LockModulation& n) { n.GetPhase(); }, {},
       {{Info, "OutputChannelPhaseLockModulation.GetPhase()"},
        {Error, "  Operation is not supported for model 71110A in GetPhase"}},
       {}, Refused<NotSupported>("Operation is not supported for model 71110A in GetPhase")},
      {"71812A", 1, [](LockModulation& n) { n.GetPhase(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPhaseLockModulation.GetPhase(phase=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
      {"71812A", 1, [](LockModulation& n) { n.SetPhase(MaxMinDef::Default); }, {},
       {{Info, "OutputChannelPhaseLockModulation.SetPhase(phase=Default)"}},
       {}, Refused<InvalidArgument>("Invalid Argument")},
  });
}

}  // namespace
}  // namespace Morvane::Orvix
