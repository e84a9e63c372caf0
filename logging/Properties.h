#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace Morvane::Quenly {

// The property set of one configuration entry: trimmed key => trimmed value, keys
// case-sensitive. Each Configure reads the keys it knows and ignores the others.
using Properties = std::shared_ptr<std::unordered_map<std::string, std::string>>;

// The value of `key`, or null when the set does not hold it.
inline const std::string* FindProperty(const Properties& properties, const std::string& key) {
  if (!properties) return nullptr;
  auto found = properties->find(key);
  return found == properties->end() ? nullptr : &found->second;
}

// The value of `key`, or `fallback` when the set does not hold it.
inline std::string PropertyOr(const Properties& properties, const std::string& key, const std::string& fallback) {
  const std::string* value = FindProperty(properties, key);
  return value ? *value : fallback;
}

}  // namespace Morvane::Quenly
