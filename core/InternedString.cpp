#include "core/InternedString.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "core/ZString.h"

namespace Morvane::Lumo {
namespace {

// 64-bit FNV-1a over the view's bytes; the empty text hashes to the offset basis.
struct Fnv1aHash {
  std::size_t operator()(const ZString& s) const noexcept {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : std::string_view(s)) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ULL;
    }
    return static_cast<std::size_t>(hash);
  }
};
static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));

struct SameText {
  bool operator()(const ZString& a, const ZString& b) const noexcept {
    return std::string_view(a) == std::string_view(b);
  }
};

using InternedSet = std::unordered_set<ZString, Fnv1aHash, SameText>;

// Raw static storage, zero-initialised before any initialiser runs: the managers build
// and destroy the set and its mutex in it, so both exist from the first manager to the
// last whatever order the initialisers of LumoCore's files run in. The count is plain:
// managers live only in static storage, made and destroyed on one thread.
std::uint32_t g_managerCount;
alignas(InternedSet) unsigned char g_setStorage[sizeof(InternedSet)];
alignas(std::mutex) unsigned char g_mutexStorage[sizeof(std::mutex)];

InternedSet& internedSet() noexcept { return *std::launder(reinterpret_cast<InternedSet*>(g_setStorage)); }
std::mutex& internedSetMutex() noexcept { return *std::launder(reinterpret_cast<std::mutex*>(g_mutexStorage)); }

}  // namespace

namespace Internal {

InternedStringSetManager::InternedStringSetManager() {
  if (g_managerCount++ != 0) return;
  auto* set = new (g_setStorage) InternedSet(8);
  set->max_load_factor(1.0f);
  new (g_mutexStorage) std::mutex;
}

InternedStringSetManager::~InternedStringSetManager() {
  if (--g_managerCount != 0) return;
  internedSet().~InternedSet();
  internedSetMutex().~mutex();
}

}  // namespace Internal

std::string_view InternedString::create(const char* text, std::size_t length) {
  std::lock_guard<std::mutex> lock(internedSetMutex());
  InternedSet& set = internedSet();
  if (set.size() >= set.max_size()) throw std::length_error("unordered_map/set too long");
  // The new string is built before the lookup; a duplicate is released again.
  const ZString& stored = *set.emplace(text, length).first;
  return std::string_view(stored);
}

namespace Internal {
namespace {
const InternedStringSetManager g_manager;
}  // namespace

const InternedString s_pathName("path");
}  // namespace Internal

}  // namespace Morvane::Lumo
