#pragma once

// What a .NET wrapper registers with the bridge, as plain C callbacks that record every pending
// exception, make harness-owned "managed" strings and hand out harness-owned memory.

#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bridge/dotnet/Callbacks.h"

namespace Morvane::Test {

// One pending exception: the domain whose callback was called, which callback, and its texts.
struct Pending {
  int domain = 0;
  std::string kind;  // "exception <k>", "argument <k>", "runtime_error", "out_of_range", "invalid_argument"
  std::optional<std::string> message;
  std::optional<std::string> paramName;
  friend bool operator==(const Pending&, const Pending&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Pending& p) {
  return os << "{domain " << p.domain << ", " << p.kind << ", " << (p.message ? '"' + *p.message + '"' : "null") << ", "
            << (p.paramName ? '"' + *p.paramName + '"' : "null") << "}";
}

inline std::optional<std::string> Text(const char* text) {
  return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

// Everything the callbacks record; one per process, reset by each harness.
struct DotNetRecord {
  std::mutex mutex;
  std::vector<Pending> pending;
  std::deque<std::string> strings;                  // managed strings made
  std::deque<std::vector<unsigned char>> blocks;    // managed memory handed out
  std::vector<std::pair<void*, int>> allocations;   // allocation helper calls
  bool allocationFails = false;

  void Add(Pending p) {
    std::lock_guard lock(mutex);
    pending.push_back(std::move(p));
  }
  static DotNetRecord& Get() {
    static DotNetRecord record;
    return record;
  }
};

// The callbacks registered for domain D.
template <int D>
struct DomainCallbacks {
  template <int K>
  static void Exception(const char* message) {
    DotNetRecord::Get().Add({D, "exception " + std::to_string(K), Text(message), std::nullopt});
  }
  template <int K>
  static void Argument(const char* message, const char* paramName) {
    DotNetRecord::Get().Add({D, "argument " + std::to_string(K), Text(message), Text(paramName)});
  }
  static void RuntimeError(const char* m) { DotNetRecord::Get().Add({D, "runtime_error", Text(m), std::nullopt}); }
  static void OutOfRange(const char* m) { DotNetRecord::Get().Add({D, "out_of_range", Text(m), std::nullopt}); }
  static void InvalidArgument(const char* m) { DotNetRecord::Get().Add({D, "invalid_argument", Text(m), std::nullopt}); }
  // A handle to a harness-owned copy of the text.
  static void* String(const char* text) {
    auto& r = DotNetRecord::Get();
    std::lock_guard lock(r.mutex);
    return &r.strings.emplace_back(text);
  }
  // A new harness-owned block of `count` bytes holding the old block's leading bytes.
  static void* Allocate(void* block, int count) {
    auto& r = DotNetRecord::Get();
    std::lock_guard lock(r.mutex);
    r.allocations.emplace_back(block, count);
    if (r.allocationFails) return nullptr;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    for (auto& old : r.blocks)
      if (old.data() == block) std::memcpy(bytes.data(), old.data(), std::min(old.size(), bytes.size()));
    return r.blocks.emplace_back(std::move(bytes)).data();
  }

  static void RegisterExceptions() {
    SWIGRegisterExceptionCallbacks_OrvixApi(D, Exception<0>, Exception<1>, Exception<2>, Exception<3>, Exception<4>,
                                            Exception<5>, Exception<6>, Exception<7>, Exception<8>, Exception<9>,
                                            Exception<10>);
  }
  static void RegisterArguments() { SWIGRegisterExceptionArgumentCallbacks_OrvixApi(D, Argument<0>, Argument<1>, Argument<2>); }
  static void RegisterAll() {
    RegisterExceptions();
    RegisterArguments();
    SWIGRegisterStringCallback_OrvixApi(D, String);
    runtime_errorRegisterCallback(D, RuntimeError);
    out_of_rangeRegisterCallback(D, OutOfRange);
    invalid_argumentRegisterCallback(D, InvalidArgument);
    AllocationRegisterCallback(D, Allocate);
  }
};

inline void UnregisterAll(int domain) {
  SWIGUnRegisterExceptionCallbacks_OrvixApi(domain);
  SWIGUnRegisterExceptionArgumentCallbacks_OrvixApi(domain);
  SWIGUnRegisterStringCallback_OrvixApi(domain);
  runtime_errorUnRegisterCallback(domain);
  out_of_rangeUnRegisterCallback(domain);
  invalid_argumentUnRegisterCallback(domain);
  AllocationUnRegisterCallback(domain);
}

// Domain ids the harness has callbacks for.
inline void RegisterAll(int domain) {
  switch (domain) {
    case 0: DomainCallbacks<0>::RegisterAll(); break;
    case 1: DomainCallbacks<1>::RegisterAll(); break;
    case 3: DomainCallbacks<3>::RegisterAll(); break;
    case 5: DomainCallbacks<5>::RegisterAll(); break;
    default: throw std::invalid_argument("no callbacks for this domain id");
  }
}

// Registers every callback for the given domains (none: nothing) and forgets it all afterwards.
class DotNetHarness {
 public:
  static constexpr int kDomains[] = {0, 1, 3, 5};

  explicit DotNetHarness(std::vector<int> domains = {0}) : domains(std::move(domains)) {
    Reset();
    for (int d : kDomains) UnregisterAll(d);
    for (int d : this->domains) RegisterAll(d);
  }
  ~DotNetHarness() {
    for (int d : kDomains) UnregisterAll(d);
    Reset();
  }
  DotNetHarness(const DotNetHarness&) = delete;
  DotNetHarness& operator=(const DotNetHarness&) = delete;

  std::vector<Pending> Pendings() {
    std::lock_guard lock(Record().mutex);
    return Record().pending;
  }
  // The only pending exception (an empty record when there is not exactly one).
  Pending Single() {
    auto all = Pendings();
    return all.size() == 1 ? all.front() : Pending{-1, "count " + std::to_string(all.size()), {}, {}};
  }
  void ClearPending() {
    std::lock_guard lock(Record().mutex);
    Record().pending.clear();
  }
  std::vector<std::pair<void*, int>> Allocations() {
    std::lock_guard lock(Record().mutex);
    return Record().allocations;
  }
  void SetAllocationFails(bool fails) {
    std::lock_guard lock(Record().mutex);
    Record().allocationFails = fails;
  }
  std::size_t StringsMade() {
    std::lock_guard lock(Record().mutex);
    return Record().strings.size();
  }

  // The text of a managed string the harness made.
  static std::string String(void* managed) { return *static_cast<std::string*>(managed); }

  static DotNetRecord& Record() { return DotNetRecord::Get(); }

 private:
  static void Reset() {
    auto& r = Record();
    std::lock_guard lock(r.mutex);
    r.pending.clear();
    r.strings.clear();
    r.blocks.clear();
    r.allocations.clear();
    r.allocationFails = false;
  }

  std::vector<int> domains;
};

}  // namespace Morvane::Test
