#pragma once

// Interned names: each distinct text is stored once, in one process-wide set, and every
// user holds a view of the stored copy. Equal names therefore share one data pointer, and
// comparing them costs one pointer comparison.
//
// Every source file that creates interned names defines one static
// Internal::InternedStringSetManager before its first interned name, so that the set
// exists whatever order the files' initialisers run in.

#include <cstddef>
#include <string_view>

#include "core/LumoExport.h"

namespace Morvane::Lumo {

class LUMO_API InternedString {
 public:
  // An empty view that is not interned; give it a value by assignment.
  InternedString() noexcept = default;
  // Interns `text` (zero bytes included). Each call allocates, so intern a name once,
  // typically into a static, and keep the result.
  explicit InternedString(std::string_view text) : view_(create(text.data(), text.size())) {}

  // Valid until LumoCore is unloaded.
  [[nodiscard]] std::string_view view() const noexcept { return view_; }
  [[nodiscard]] const char* data() const noexcept { return view_.data(); }
  [[nodiscard]] std::size_t size() const noexcept { return view_.size(); }

  // Equal interned texts share one stored copy, so identity is equality.
  friend bool operator==(InternedString a, InternedString b) noexcept { return a.view_.data() == b.view_.data(); }

 private:
  // The view of the one stored string equal to (text, length).
  static std::string_view create(const char* text, std::size_t length);

  std::string_view view_;
};

namespace Internal {

// Guard of the interned set: the first manager to be constructed builds the set and its
// mutex, the last one destroyed destroys them. Only static objects may be managers.
class LUMO_API InternedStringSetManager {
 public:
  InternedStringSetManager();
  ~InternedStringSetManager();
  InternedStringSetManager(const InternedStringSetManager&) = delete;
  InternedStringSetManager& operator=(const InternedStringSetManager&) = delete;
};

// The interned name "path": the key of an encoded PropertyPath.
LUMO_API extern const InternedString s_pathName;

}  // namespace Internal
}  // namespace Morvane::Lumo
