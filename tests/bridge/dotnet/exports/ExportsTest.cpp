// The generated and root exports on drivers in simulation.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/dotnet/FlatExports.h"
#include "bridge/dotnet/RootExports.h"
#include "bridge/dotnet/StringVector.h"
#include "driver/api/Handles.h"
#include "tests/bridge/dotnet/FlatExportTable.h"
#include "tests/bridge/dotnet/exports/ExportTestSupport.h"
#include "tests/support/DotNetHarness.h"

namespace {

using Morvane::Test::DotNetHarness;
using Morvane::Test::Driver;
using Morvane::Test::Kept;
using Morvane::Test::kNullString;
using Morvane::Test::RuntimeError;
using Morvane::Test::FlatExports;
using Morvane::Test::FlatResult;
using Morvane::Test::Pending;
using Morvane::Test::SweepArguments;

// Copies the bytes instead of casting, because offsets such as 4 need not be aligned for T.
template <class T>
T Field(const unsigned char* block, int offset) {
  T value;
  std::memcpy(&value, block + offset, sizeof(T));
  return value;
}

class Exports : public testing::Test {
 protected:
  DotNetHarness harness;
};

// A null resource name to the first constructor and null options to the second both return null,
// each recording a null-string failure.
TEST_F(Exports, RootWithNullResourceNameOpensNothing) {
  EXPECT_EQ(FLAT(new_Orvix__SWIG_0)(nullptr, 0, 0), nullptr);
  EXPECT_EQ(FLAT(new_Orvix__SWIG_1)("", 0, 0, nullptr), nullptr);
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{kNullString, kNullString}));
}

TEST_F(Exports, SimulatedRootHandsOutNewHandlesOfOneObject) {
  Driver driver;
  ASSERT_NE(driver.root, nullptr);
  // Each Identity call returns a new handle, but both hold a heap shared_ptr to one identity
  // object, as the get() comparison shows; each handle must be deleted on its own.
  void* first = FLAT(Orvix_Identity)(driver.root);
  void* second = FLAT(Orvix_Identity)(driver.root);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  using Identity = std::shared_ptr<Morvane::Orvix::IviDriverIdentity>;
  EXPECT_EQ(static_cast<Identity*>(first)->get(), static_cast<Identity*>(second)->get());
  EXPECT_EQ(DotNetHarness::String(FLAT(IviDriverIdentity_GetInstrumentModel)(first)), "STU71312A");
  FLAT(delete_IviDriverIdentity)(first);
  FLAT(delete_IviDriverIdentity)(second);
  EXPECT_TRUE(harness.Pendings().empty());
}

TEST_F(Exports, SharedRootThroughTheInstanceAddress) {
  Driver driver;
  // GetInstance gives an address that the third constructor turns into a second root on the same
  // driver, and that root reports simulation on. Deleting it leaves driver.root for Driver to
  // free.
  void* instance = FLAT(Orvix_GetInstance)(driver.root);
  void* other = FLAT(new_Orvix__SWIG_2)(instance);
  ASSERT_NE(other, nullptr);
  Kept operation(FLAT(Orvix_DriverOperation)(other), &FLAT(delete_IviDriverOperation));
  EXPECT_EQ(FLAT(IviDriverOperation_GetSimulate)(operation.handle), 1u);
  FLAT(delete_Orvix)(other);
  int local = 0;
  // An address that did not come from GetInstance is refused with invalid_argument, and the
  // constructor returns null.
  EXPECT_EQ(FLAT(new_Orvix__SWIG_2)(&local), nullptr);
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{{0, "invalid_argument", "Invalid Argument", std::nullopt}}));
}

TEST_F(Exports, SetSimulateFalseIsRefused) {
  Driver driver;
  Kept operation(FLAT(Orvix_DriverOperation)(driver.root), &FLAT(delete_IviDriverOperation));
  // Any nonzero value, 1 or 2, is taken without a failure; only 0 is refused.
  FLAT(IviDriverOperation_SetSimulate)(operation.handle, 1);
  FLAT(IviDriverOperation_SetSimulate)(operation.handle, 2);
  EXPECT_TRUE(harness.Pendings().empty());
  FLAT(IviDriverOperation_SetSimulate)(operation.handle, 0);
  EXPECT_EQ(harness.Single(),
            RuntimeError("Operation not supported: SetSimulate(false).  Use constructor option to disable simulation."));
}

TEST_F(Exports, ErrorQueryWritesTheRecordAlsoAfterTheRootIsGone) {
  Driver driver;
  Kept utility(FLAT(Orvix_Utility)(driver.root), &FLAT(delete_IviDriverUtility));
  // The record block: a size word of 32, then the code at 4, the message address at 8, its length
  // at 16, and a last word at 24, all filled with 0xEE beforehand so that untouched fields show.
  std::vector<unsigned char> block(32, 0xEE);
  const std::int32_t size = 32;
  std::memcpy(block.data(), &size, 4);
  FLAT(IviDriverUtility_ErrorQuery)(utility.handle, block.data());
  EXPECT_EQ(Field<std::int32_t>(block.data(), 4), 0);
  // The message text came from the harness in one 8-byte allocation, the length of "No error".
  // This is an ASSERT because the address at offset 8 is dereferenced next.
  ASSERT_EQ(harness.Allocations(), (std::vector<std::pair<void*, int>>{{nullptr, 8}}));
  const auto* message = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(Field<long long>(block.data(), 8)));
  EXPECT_EQ(std::string(message, static_cast<std::size_t>(Field<long long>(block.data(), 16))), "No error");
  EXPECT_EQ(Field<long long>(block.data(), 24), 0);

  driver.Release();
  // Each field after the size word is refilled with 0xEE, so the zeros read below must have been
  // written by the failing call.
  std::memset(block.data() + 4, 0xEE, 28);
  FLAT(IviDriverUtility_ErrorQuery)(utility.handle, block.data());
  // With the root gone, the query fails, yet it still writes code 0 and length 0 into the block.
  EXPECT_EQ(harness.Single(), RuntimeError("mpParent expired in DriverNode::GetDriverMutex"));
  EXPECT_EQ(Field<std::int32_t>(block.data(), 4), 0);
  EXPECT_EQ(Field<long long>(block.data(), 16), 0);
}

TEST_F(Exports, SupportedModelsAreANewListAlsoAfterAFailure) {
  Driver driver;
  Kept identity(FLAT(Orvix_Identity)(driver.root), &FLAT(delete_IviDriverIdentity));
  void* models = FLAT(IviDriverIdentity_GetSupportedInstrumentModels)(identity.handle);
  // The simulated driver lists 22 models, the first being 71809A. The list is a new StringVector
  // the caller deletes.
  EXPECT_EQ(FLAT(StringVector_size)(models), 22u);
  EXPECT_EQ(DotNetHarness::String(FLAT(StringVector_getitem)(models, 0)), "71809A");
  FLAT(delete_StringVector)(models);
  driver.Release();
  // After the root is released, the same call returns a new empty list instead of null.
  void* empty = FLAT(IviDriverIdentity_GetSupportedInstrumentModels)(identity.handle);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(FLAT(StringVector_size)(empty), 0u);
  FLAT(delete_StringVector)(empty);
}

TEST_F(Exports, AccessorsOfAreasNotBuiltReturnNull) {
  Driver driver;
  // Every accessor answers without a failure: a handle, or null for an area without its node.
  using Accessor = void* (*)(void*);
  using Release = void (*)(void*);
  // Each accessor pairs with its class's delete export; Orvix_Output is freed as an OrvixChannel.
  const std::pair<Accessor, Release> accessors[] = {
      {&FLAT(Orvix_Calibration), &FLAT(delete_OrvixCalibration)},
      {&FLAT(Orvix_Display), &FLAT(delete_OrvixDisplay)},
      {&FLAT(Orvix_Memory), &FLAT(delete_OrvixMemory)},
      {&FLAT(Orvix_Output), &FLAT(delete_OrvixChannel)},
      {&FLAT(Orvix_OutputChannels), &FLAT(delete_OrvixOutputChannelCollection)},
      {&FLAT(Orvix_ReferenceOscillator), &FLAT(delete_OrvixReferenceOscillator)},
      {&FLAT(Orvix_StateStorage), &FLAT(delete_OrvixStateStorage)},
      {&FLAT(Orvix_Status), &FLAT(delete_OrvixStatus)},
      {&FLAT(Orvix_System), &FLAT(delete_OrvixSystem)}};
  // Each result is deleted at once, null included, so the delete exports are also expected to
  // accept null here.
  for (const auto& [accessor, release] : accessors) release(accessor(driver.root));
  EXPECT_TRUE(harness.Pendings().empty());
}

TEST_F(Exports, UnboundCollectionIsEmpty) {
  // A collection made directly is bound to no driver.
  void* collection = FLAT(new_RepCapCollectionTOrvixOutputChannel)();
  EXPECT_EQ(FLAT(RepCapCollectionTOrvixOutputChannel_size)(collection), 0);
  // getitem refuses the name with "key not found", setitem with a runtime_error, and get_next_key
  // with "invalid iterator", in that order.
  EXPECT_EQ(FLAT(RepCapCollectionTOrvixOutputChannel_getitem)(collection, "OutputChannel1"), nullptr);
  FLAT(RepCapCollectionTOrvixOutputChannel_setitem)(collection, "OutputChannel1", nullptr);
  void* iterator = FLAT(RepCapCollectionTOrvixOutputChannel_create_iterator_begin)(collection);
  // Notes the string count, to show that the failing get_next_key makes no string.
  const std::size_t strings = harness.StringsMade();
  EXPECT_EQ(FLAT(RepCapCollectionTOrvixOutputChannel_get_next_key)(collection, iterator), nullptr);
  EXPECT_EQ(harness.StringsMade(), strings);
  FLAT(RepCapCollectionTOrvixOutputChannel_destroy_iterator)(collection, iterator);
  FLAT(delete_RepCapCollectionTOrvixOutputChannel)(collection);
  EXPECT_EQ(harness.Pendings(),
            (std::vector<Pending>{{0, "argument 2", std::nullopt, "key not found"},
                                  RuntimeError("Physical name 'OutputChannel1' doesn't exist in RepCap collection."),
                                  {0, "out_of_range", "invalid iterator", std::nullopt}}));
}

TEST_F(Exports, ChannelCollectionByNameAndInOrder) {
  Driver driver;
  void* channels = FLAT(Orvix_OutputChannels)(driver.root);
  ASSERT_NE(channels, nullptr);
  // The upcast returns a separate handle, which is deleted on its own before the channels handle.
  void* collection = FLAT(OrvixOutputChannelCollection_SWIGSmartPtrUpcast)(channels);
  // The simulated driver has two channels, so a third name is refused.
  EXPECT_EQ(FLAT(RepCapCollectionTOrvixOutputChannel_getitem)(collection, "OutputChannel3"), nullptr);
  EXPECT_EQ(harness.Single(), (Pending{0, "argument 2", std::nullopt, "key not found"}));
  std::vector<std::string> names;
  void* iterator = FLAT(RepCapCollectionTOrvixOutputChannel_create_iterator_begin)(collection);
  // get_next_key advances the iterator once per call, so calling it size times yields every name
  // in order.
  for (int i = 0; i < FLAT(RepCapCollectionTOrvixOutputChannel_size)(collection); ++i)
    names.push_back(DotNetHarness::String(FLAT(RepCapCollectionTOrvixOutputChannel_get_next_key)(collection, iterator)));
  FLAT(RepCapCollectionTOrvixOutputChannel_destroy_iterator)(collection, iterator);
  EXPECT_EQ(names, (std::vector<std::string>{"OutputChannel1", "OutputChannel2"}));
  FLAT(delete_RepCapCollectionTOrvixOutputChannel)(collection);
  FLAT(delete_OrvixOutputChannelCollection)(channels);
}

TEST_F(Exports, EventArguments) {
  // The status byte of 64 survives copying, and the copy outlives the deleted source.
  void* request = FLAT(new_ServiceRequestEventArgs__SWIG_1)(64);
  EXPECT_EQ(FLAT(ServiceRequestEventArgs_GetStatusByte)(request), 64);
  void* copy = FLAT(new_ServiceRequestEventArgs__SWIG_0)(request);
  FLAT(delete_ServiceRequestEventArgs)(request);
  EXPECT_EQ(FLAT(ServiceRequestEventArgs_GetStatusByte)(copy), 64);
  FLAT(delete_ServiceRequestEventArgs)(copy);
  // A null source makes the copy constructor return null and record that the reference type is
  // null.
  EXPECT_EQ(FLAT(new_ServiceRequestEventArgs__SWIG_0)(nullptr), nullptr);

  void* warning = FLAT(new_IviWarningEventArgs__SWIG_0)("W1");
  EXPECT_EQ(DotNetHarness::String(FLAT(IviWarningEventArgs_GetCode)(warning)), "W1");
  // A warning built from a code alone has an empty text, while a null text to the two-text
  // constructor is refused as a null string.
  EXPECT_EQ(DotNetHarness::String(FLAT(IviWarningEventArgs_GetText)(warning)), "");
  FLAT(delete_IviWarningEventArgs)(warning);
  EXPECT_EQ(FLAT(new_IviWarningEventArgs__SWIG_1)("W1", nullptr), nullptr);
  EXPECT_EQ(harness.Pendings(),
            (std::vector<Pending>{{0, "argument 1", "Morvane::Orvix::ServiceRequestEventArgs const & type is null", std::nullopt},
                                  kNullString}));
}

// Every export of a class reachable in the simulated tree, called on a kept handle after the
// last root went: locked members fail alike, the warning event still answers, nothing crashes.
TEST_F(Exports, FailureSweepAfterTheRootIsGone) {
  Driver driver;
  // One handle per class name; unique_ptr holds the non-copyable Kept inside the map.
  std::map<std::string, std::unique_ptr<Kept>> kept;
  auto keep = [&](const std::string& cls, void* handle, void (*release)(void*)) {
    // Null handles, and any handle of a class already kept, are released at once, so only the
    // first handle of each class is swept.
    if (handle == nullptr || kept.contains(cls)) return release(handle);
    kept.emplace(cls, std::make_unique<Kept>(handle, release));
  };
  keep("IviDriverIdentity", FLAT(Orvix_Identity)(driver.root), &FLAT(delete_IviDriverIdentity));
  keep("IviDriverOperation", FLAT(Orvix_DriverOperation)(driver.root), &FLAT(delete_IviDriverOperation));
  keep("IviDriverUtility", FLAT(Orvix_Utility)(driver.root), &FLAT(delete_IviDriverUtility));
  keep("OrvixCalibration", FLAT(Orvix_Calibration)(driver.root), &FLAT(delete_OrvixCalibration));
  keep("OrvixChannel", FLAT(Orvix_Output)(driver.root), &FLAT(delete_OrvixChannel));
  keep("OrvixDisplay", FLAT(Orvix_Display)(driver.root), &FLAT(delete_OrvixDisplay));
  keep("OrvixMemory", FLAT(Orvix_Memory)(driver.root), &FLAT(delete_OrvixMemory));
  keep("OrvixOutputChannelCollection", FLAT(Orvix_OutputChannels)(driver.root), &FLAT(delete_OrvixOutputChannelCollection));
  keep("OrvixReferenceOscillator", FLAT(Orvix_ReferenceOscillator)(driver.root), &FLAT(delete_OrvixReferenceOscillator));
  keep("OrvixStateStorage", FLAT(Orvix_StateStorage)(driver.root), &FLAT(delete_OrvixStateStorage));
  keep("OrvixStatus", FLAT(Orvix_Status)(driver.root), &FLAT(delete_OrvixStatus));
  keep("OrvixSystem", FLAT(Orvix_System)(driver.root), &FLAT(delete_OrvixSystem));
  // The channel can only be reached through the collection's upcast, which is deleted once the
  // channel handle has been taken.
  if (kept.contains("OrvixOutputChannelCollection")) {
    void* collection = FLAT(OrvixOutputChannelCollection_SWIGSmartPtrUpcast)(kept["OrvixOutputChannelCollection"]->handle);
    keep("OrvixOutputChannel", FLAT(RepCapCollectionTOrvixOutputChannel_getitem)(collection, "OutputChannel1"),
         &FLAT(delete_OrvixOutputChannel));
    FLAT(delete_RepCapCollectionTOrvixOutputChannel)(collection);
  }
  // The sub-interfaces below, through the accessor rows of the table.
  for (bool grown = true; grown;) {
    grown = false;
    for (const auto& e : FlatExports()) {
      const std::string shapes = e.shapes;
      if (std::string(e.lock) != "sub" || !kept.contains(e.cls)) continue;
      // The child class lies between "SharedResult<" and the first '>', so
      // "SharedResult<OrvixStatusOperation>;..." gives OrvixStatusOperation.
      const std::string child = shapes.substr(std::strlen("SharedResult<"), shapes.find('>') - std::strlen("SharedResult<"));
      if (kept.contains(child)) continue;
      SweepArguments arguments;
      // Accessor rows return a handle, so std::get of void* must match their result.
      void* handle = std::get<void*>(e.call(kept[e.cls]->handle, arguments).value);
      // The child was not yet kept, so any non-null handle here adds a class and calls for another
      // pass.
      if (handle != nullptr) grown = true;
      keep(child, handle, e.release);
    }
  }
  // Failures from building the tree are dropped before the root is deleted, leaving only the kept
  // handles alive.
  harness.ClearPending();
  driver.Release();

  std::set<std::string> swept;
  for (const auto& e : FlatExports()) {
    if (!kept.contains(e.cls)) continue;
    SCOPED_TRACE(e.name);
    swept.insert(e.cls);
    // Clearing before each call lets Single check that this call alone recorded exactly one
    // failure.
    harness.ClearPending();
    SweepArguments arguments;
    const FlatResult result = e.call(kept[e.cls]->handle, arguments);
    const std::string lock = e.lock;
    const std::string name = e.name;
    // The warning accessor still returns a handle with no failure once the root is gone.
    if (name.ends_with("IviDriverOperation_GetWarning___")) {
      EXPECT_NE(std::get<void*>(result.value), nullptr);
      EXPECT_TRUE(harness.Pendings().empty());
    } else if (name.ends_with("OrvixStatus_GetServiceRequestEvent___")) {
      EXPECT_EQ(std::get<void*>(result.value), nullptr);
      EXPECT_EQ(harness.Single(), RuntimeError("mpSession expired in OrvixStatusImpl::GetServiceRequestEvent"));
    } else if (lock == "sub") {
      EXPECT_TRUE(harness.Pendings().empty());
    } else {
      EXPECT_EQ(harness.Single(), RuntimeError("mpParent expired in DriverNode::GetDriverMutex"));
      std::visit([](auto v) {
        if constexpr (std::is_same_v<decltype(v), unsigned int> || std::is_same_v<decltype(v), double>) {
          EXPECT_EQ(v, 0);
        }
      }, result.value);
    }
    // Rows with a release function give the caller a result to free, even a null one.
    if (e.release != nullptr) e.release(std::get<void*>(result.value));
  }
  // Only these three classes are required; the other classes are swept if the simulated tree built
  // them.
  EXPECT_TRUE(swept.contains("IviDriverIdentity"));
  EXPECT_TRUE(swept.contains("IviDriverOperation"));
  EXPECT_TRUE(swept.contains("IviDriverUtility"));
}

}  // namespace
