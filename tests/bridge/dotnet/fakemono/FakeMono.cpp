// Mono's two embedding functions that the bridge looks for, over domains the test sets per thread:
// a library a test loads to stand for a runtime that arrives after the driver.

#include <cstdint>

namespace {

struct Domain {
  std::int32_t id;
};

Domain domains[] = {{0}, {1}, {2}, {3}};
thread_local Domain* current = nullptr;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* mono_domain_get() { return current; }

__attribute__((visibility("default"))) std::int32_t mono_domain_get_id(void* domain) {
  return static_cast<Domain*>(domain)->id;
}

// Makes domain `id` (0 to 3) the calling thread's current domain; any other id: none.
__attribute__((visibility("default"))) void fake_mono_enter_domain(int id) {
  current = id >= 0 && id < 4 ? &domains[id] : nullptr;
}

}
