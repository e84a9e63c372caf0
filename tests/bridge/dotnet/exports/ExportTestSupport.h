#pragma once

// Drivers made through the flat constructor, and the handles taken from them, for the tests of
// the exports.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/dotnet/FlatExports.h"
#include "bridge/dotnet/RootExports.h"
#include "tests/support/DotNetHarness.h"

#define FLAT(name) CSharp_MorvanefOrvixfBridge_##name##___

namespace Morvane::Test {

inline Pending RuntimeError(const char* text) { return {0, "runtime_error", text, std::nullopt}; }
inline const Pending kNullString{0, "argument 1", "null string", std::nullopt};

// A handle the test owns, freed through its class's delete export.
struct Kept {
  Kept(void* handle, void (*release)(void*)) : handle(handle), release(release) {}
  ~Kept() { release(handle); }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;
  void* handle;
  void (*release)(void*);
};

// A driver and the handles kept from it; the handles go first, then the root (unless released).
class Driver {
 public:
  explicit Driver(const std::string& resource = "", const char* options = "Simulate=true")
      : root(FLAT(new_Orvix__SWIG_1)(resource.c_str(), 0, 0, options)) {}
  ~Driver() {
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) it->second(it->first);
    Release();
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Deletes the root handle; kept handles stay.
  void Release() {
    FLAT(delete_Orvix)(root);
    root = nullptr;
  }
  // A handle to free at the end with its class's delete.
  void* Keep(void* handle, void (*release)(void*)) {
    if (handle != nullptr) handles.emplace_back(handle, release);
    return handle;
  }
  // The named channel's handle; null when the driver has no channel of that name.
  void* Channel(const char* name = "OutputChannel1") {
    void* channels = Keep(FLAT(Orvix_OutputChannels)(root), &FLAT(delete_OrvixOutputChannelCollection));
    if (channels == nullptr) return nullptr;
    void* collection = FLAT(OrvixOutputChannelCollection_SWIGSmartPtrUpcast)(channels);
    void* channel =
        Keep(FLAT(RepCapCollectionTOrvixOutputChannel_getitem)(collection, name), &FLAT(delete_OrvixOutputChannel));
    FLAT(delete_RepCapCollectionTOrvixOutputChannel)(collection);
    return channel;
  }
  // A sub-interface of the first channel; null when there is none.
  void* ChannelFeature(void* (*accessor)(void*), void (*release)(void*)) {
    void* channel = Channel();
    return channel == nullptr ? nullptr : Keep(accessor(channel), release);
  }

  void* root;

 private:
  std::vector<std::pair<void*, void (*)(void*)>> handles;
};

}  // namespace Morvane::Test
