// Exports of the feature areas, on simulated drivers or against the loopback instrument.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bridge/dotnet/Events.h"
#include "bridge/dotnet/FlatExports.h"
#include "bridge/dotnet/RootExports.h"
#include "bridge/dotnet/StringVector.h"
#include "tests/bridge/dotnet/exports/ExportTestSupport.h"
#include "tests/support/DotNetHarness.h"
#include "tests/support/emulator/ScpiEmulator.h"

namespace {

using Morvane::Test::DotNetHarness;
using Morvane::Test::Driver;
using Morvane::Test::kNullString;
using Morvane::Test::RuntimeError;
using Morvane::Test::Pending;
using Morvane::Test::ScpiEmulator;

// A 20-byte duration block: the size word, then two doubles at offsets 4 and 12.
std::vector<unsigned char> DurationBlock(double a, double b) {
  std::vector<unsigned char> block(20);
  const std::int32_t size = 20;
  std::memcpy(block.data(), &size, 4);
  std::memcpy(block.data() + 4, &a, 8);
  std::memcpy(block.data() + 12, &b, 8);
  return block;
}

// Reads a double at a byte offset, copying because the offsets are not aligned.
double At(const std::vector<unsigned char>& block, int offset) {
  double value;
  std::memcpy(&value, block.data() + offset, 8);
  return value;
}

class FeatureExports : public testing::Test {
 protected:
  DotNetHarness harness;
};

TEST_F(FeatureExports, AmLimitsCrossAsMaxMinDef) {
  ScpiEmulator instrument("Morvane,STU71312A,0,1.0");
  Driver driver(instrument.SocketResource(), "");
  ASSERT_NE(driver.root, nullptr);
  void* am = driver.ChannelFeature(&FLAT(OrvixOutputChannel_AM), &FLAT(delete_OrvixOutputChannelAM));
  ASSERT_NE(am, nullptr) << "OrvixOutputChannelAM";
  // Commands sent while the driver opened are skipped.
  const std::size_t before = instrument.Commands().size();
  // Argument 1 is sent as MIN and 2 as DEF, as the expected commands below show.
  FLAT(OrvixOutputChannelAM_GetDepth__SWIG_0)(am, 1);
  FLAT(OrvixOutputChannelAM_SetDepth__SWIG_0)(am, 2);
  FLAT(OrvixOutputChannelAM_GetEnabled)(am);  // answered after the set was taken
  const auto commands = instrument.Commands();
  // The emulator answers the depth (never set) with an empty line, which is no answer: the next
  // command first finds the step with "*IDN?".
  EXPECT_EQ(std::vector<std::string>(commands.begin() + before, commands.end()),
            (std::vector<std::string>{"SOUR1:AM:DEPT? MIN", "*IDN?", "SOUR1:AM:DEPT DEF", "SOUR1:AM:STAT?"}));
}

TEST_F(FeatureExports, SystemDurationsAndTimePoints) {
  Driver driver;
  void* system = driver.Keep(FLAT(Orvix_System)(driver.root), &FLAT(delete_OrvixSystem));
  ASSERT_NE(system, nullptr) << "OrvixSystem";
  auto in = DurationBlock(2.0, 0.5);
  FLAT(OrvixSystem_SetIOTimeout)(system, in.data());
  auto out = DurationBlock(9, 9);
  FLAT(OrvixSystem_GetIOTimeout)(system, out.data());
  // The two parts in are summed into the first part out, so 2.0 and 0.5 read back as 2.5 and 0.0.
  EXPECT_EQ(At(out, 4), 2.5);
  EXPECT_EQ(At(out, 12), 0.0);
  EXPECT_TRUE(harness.Pendings().empty());
}

TEST_F(FeatureExports, StatusRefusalOnAClassicModel) {
  Driver driver("", "Simulate=true, Model=71422B");
  void* status = driver.Keep(FLAT(Orvix_Status)(driver.root), &FLAT(delete_OrvixStatus));
  ASSERT_NE(status, nullptr) << "OrvixStatus";
  void* operation = driver.Keep(FLAT(OrvixStatus_Operation)(status), &FLAT(delete_OrvixStatusOperation));
  ASSERT_NE(operation, nullptr) << "OrvixStatusOperation";
  FLAT(OrvixStatusOperation_ReadEventRegister)(operation);
  // In simulation as model 71422B, reading this register is refused with a runtime_error naming
  // the model.
  EXPECT_EQ(harness.Single(), RuntimeError("Operation is not supported for model 71422B in ReadEventRegister"));
}

// These are globals because the director callback is a plain function with no context argument.
std::vector<int> statusBytes;
std::thread::id delegateThread;
// Records the status byte and the thread it ran on, so the test can check both.
void OnServiceRequest(const Morvane::Orvix::ServiceRequestEventArgs* args) {
  delegateThread = std::this_thread::get_id();
  statusBytes.push_back(FLAT(ServiceRequestEventArgs_GetStatusByte)(const_cast<Morvane::Orvix::ServiceRequestEventArgs*>(args)));
}

TEST_F(FeatureExports, SimulatedServiceRequestReachesTheDirector) {
  Driver driver;
  void* status = driver.Keep(FLAT(Orvix_Status)(driver.root), &FLAT(delete_OrvixStatus));
  ASSERT_NE(status, nullptr) << "OrvixStatus";
  // Cleared because the globals outlive any single test.
  statusBytes.clear();
  void* event = FLAT(OrvixStatus_GetServiceRequestEvent)(status);
  ASSERT_NE(event, nullptr);
  void* handler = FLAT(new_ServiceRequestMvEventHandler)();
  // Only the first callback slot is set, and the other two are left null.
  FLAT(ServiceRequestMvEventHandler_director_connect)(handler, OnServiceRequest, nullptr, nullptr);
  FLAT(ServiceRequestMvEvent_addition_assign)(event, handler);
  FLAT(OrvixStatus_EnableServiceRequestEvents)(status);
  // The handler is removed from the event before it is deleted.
  FLAT(ServiceRequestMvEvent_subtraction_assign)(event, handler);
  FLAT(delete_ServiceRequestMvEventHandler)(handler);
  // Enabling the events in simulation delivers one request with status byte 64 on the calling
  // thread.
  EXPECT_EQ(statusBytes, std::vector<int>{64});
  EXPECT_EQ(delegateThread, std::this_thread::get_id());
}

TEST_F(FeatureExports, MemoryTextsAreCheckedBeforeTheCall) {
  Driver driver;
  void* memory = driver.Keep(FLAT(Orvix_Memory)(driver.root), &FLAT(delete_OrvixMemory));
  ASSERT_NE(memory, nullptr) << "OrvixMemory";
  // The null destination text records the first null-string failure.
  FLAT(OrvixMemory_Copy)(memory, "a", nullptr);
  double used = -1;
  double free = -1;
  void* slot = nullptr;
  FLAT(OrvixMemory_GetCatalog)(memory, "", &used, &free, &slot);
  // The second null-string failure comes from GetCatalog, whose out slot stays null.
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{kNullString, kNullString}));
}

TEST_F(FeatureExports, BurstPeriodIsTheSumOfBothParts) {
  Driver driver;
  void* burst = driver.ChannelFeature(&FLAT(OrvixOutputChannel_Burst), &FLAT(delete_OrvixOutputChannelBurst));
  ASSERT_NE(burst, nullptr) << "OrvixOutputChannelBurst";
  // As with the I/O timeout, the two parts are summed, so 0.25 and 0.25 read back as 0.5.
  auto in = DurationBlock(0.25, 0.25);
  FLAT(OrvixOutputChannelBurst_SetInternalPeriod__SWIG_1)(burst, in.data());
  auto out = DurationBlock(9, 9);
  FLAT(OrvixOutputChannelBurst_GetInternalPeriod__SWIG_1)(burst, out.data());
  EXPECT_EQ(At(out, 4), 0.5);
  EXPECT_TRUE(harness.Pendings().empty());
}

TEST_F(FeatureExports, AmOnAClassicModel) {
  ScpiEmulator instrument("Morvane,71422B,0,1.0");
  Driver driver(instrument.SocketResource(), "");
  ASSERT_NE(driver.root, nullptr);
  void* am = driver.ChannelFeature(&FLAT(OrvixOutputChannel_AM), &FLAT(delete_OrvixOutputChannelAM));
  ASSERT_NE(am, nullptr) << "OrvixOutputChannelAM";
  const std::size_t before = instrument.Commands().size();
  // On this model, depth value 2 is refused with invalid_argument, and no command reaches the
  // instrument.
  FLAT(OrvixOutputChannelAM_SetDepth__SWIG_0)(am, 2);
  EXPECT_EQ(instrument.Commands().size(), before);
  EXPECT_EQ(harness.Single(), (Pending{0, "invalid_argument", "Invalid Argument", std::nullopt}));
  // The nonzero value 2 is sent as STAT 1.
  FLAT(OrvixOutputChannelAM_SetEnabled)(am, 2);
  FLAT(OrvixOutputChannelAM_GetEnabled)(am);  // answered after the set was taken
  const auto commands = instrument.Commands();
  EXPECT_EQ(std::vector<std::string>(commands.begin() + before, commands.end()),
            (std::vector<std::string>{"SOUR1:AM:STAT 1", "SOUR1:AM:STAT?"}));
}

TEST_F(FeatureExports, ServiceRequestEventRefusedOnASocket) {
  ScpiEmulator instrument("Morvane,STU71312A,0,1.0");
  Driver driver(instrument.SocketResource(), "");
  ASSERT_NE(driver.root, nullptr);
  void* status = driver.Keep(FLAT(Orvix_Status)(driver.root), &FLAT(delete_OrvixStatus));
  ASSERT_NE(status, nullptr) << "OrvixStatus";
  // Over a socket, the service request event is refused and the accessor returns null.
  EXPECT_EQ(FLAT(OrvixStatus_GetServiceRequestEvent)(status), nullptr);
  EXPECT_EQ(harness.Single(), RuntimeError("GetServiceRequestEvent() - SRQs not supported on non-488.2 connections."));
}

// The caller's reallocate function for the frequency list: a block of its own, or none.
std::vector<double> reallocated;
// Each request as (old data address, count), so tests can check when growth happened.
std::vector<std::pair<void*, int>> reallocations;
// Replaces the storage with count zeros and returns its address, which the export then fills.
void* Reallocate(void* block, int count) {
  reallocations.emplace_back(block, count);
  reallocated.assign(static_cast<std::size_t>(count), 0.0);
  return reallocated.data();
}
// Returns null for any request, to make growth fail.
void* NoMemory(void*, int) { return nullptr; }

// A 28-byte array block: the size word, then the data address at 4, the count at 12 and the
// reallocate function at 20, each 64 bits wide.
std::vector<unsigned char> ArrayBlock(double* data, long long count, void* (*reallocate)(void*, int)) {
  std::vector<unsigned char> block(28);
  const std::int32_t size = 28;
  const long long address = static_cast<long long>(reinterpret_cast<std::uintptr_t>(data));
  const long long function = static_cast<long long>(reinterpret_cast<std::uintptr_t>(reallocate));
  std::memcpy(block.data(), &size, 4);
  std::memcpy(block.data() + 4, &address, 8);
  std::memcpy(block.data() + 12, &count, 8);
  std::memcpy(block.data() + 20, &function, 8);
  return block;
}

long long Word(const std::vector<unsigned char>& block, int offset) {
  long long value;
  std::memcpy(&value, block.data() + offset, 8);
  return value;
}

// Turns a pointer into the 64-bit form stored in the block, for comparison with Word.
long long Address(const void* data) { return static_cast<long long>(reinterpret_cast<std::uintptr_t>(data)); }

TEST_F(FeatureExports, FrequencyListGrowsOnlyThroughTheCallersFunction) {
  ScpiEmulator instrument("Morvane,STU71312A,0,1.0");
  // The emulator holds five frequencies, 1 to 5.
  instrument.SetValue("SOUR1:LIST:FREQ", "1,2,3,4,5");
  Driver driver(instrument.SocketResource(), "");
  ASSERT_NE(driver.root, nullptr);
  void* output = driver.ChannelFeature(&FLAT(OrvixOutputChannel_Output), &FLAT(delete_OrvixOutputChannelOutput));
  ASSERT_NE(output, nullptr) << "OrvixOutputChannelOutput";
  void* list = driver.Keep(FLAT(OrvixOutputChannelOutput_List)(output), &FLAT(delete_OrvixOutputChannelOutputList));
  ASSERT_NE(list, nullptr) << "OrvixOutputChannelOutputList";

  std::vector<double> caller(8, 9.0);
  reallocations.clear();
  // A count of 0 is too small for five values, so the export asks Reallocate for 5 and writes into
  // the new storage. The block then holds the new address and count 5, and its function word reads
  // 0.
  auto empty = ArrayBlock(caller.data(), 0, &Reallocate);
  FLAT(OrvixOutputChannelOutputList_GetFrequencyList)(list, empty.data());
  EXPECT_EQ(reallocations, (std::vector<std::pair<void*, int>>{{caller.data(), 5}}));
  EXPECT_EQ(Word(empty, 4), Address(reallocated.data()));
  EXPECT_EQ(Word(empty, 12), 5);
  EXPECT_EQ(Word(empty, 20), 0);
  EXPECT_EQ(reallocated, (std::vector<double>{1, 2, 3, 4, 5}));

  // With room for 8, no reallocation happens: the first five values are overwritten, the last
  // three keep 9, and the count stays 8.
  auto larger = ArrayBlock(caller.data(), 8, &Reallocate);
  FLAT(OrvixOutputChannelOutputList_GetFrequencyList)(list, larger.data());
  EXPECT_EQ(reallocations.size(), 1u);
  EXPECT_EQ(caller, (std::vector<double>{1, 2, 3, 4, 5, 9, 9, 9}));
  EXPECT_EQ(Word(larger, 4), Address(caller.data()));
  EXPECT_EQ(Word(larger, 12), 8);
  EXPECT_TRUE(harness.Pendings().empty());

  // Room for 3 with no function cannot hold five values, so the call fails and the block keeps its
  // address and count.
  auto fixed = ArrayBlock(caller.data(), 3, nullptr);
  FLAT(OrvixOutputChannelOutputList_GetFrequencyList)(list, fixed.data());
  EXPECT_EQ(harness.Single(), RuntimeError("vector/memory is not resizable"));
  EXPECT_EQ(Word(fixed, 4), Address(caller.data()));
  EXPECT_EQ(Word(fixed, 12), 3);
  harness.ClearPending();
  // A function that returns null makes the export record "out of memory".
  auto none = ArrayBlock(caller.data(), 0, &NoMemory);
  FLAT(OrvixOutputChannelOutputList_GetFrequencyList)(list, none.data());
  EXPECT_EQ(harness.Single(), RuntimeError("out of memory"));
}

}  // namespace
