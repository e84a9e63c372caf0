#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "logging/ClassFactory.h"

namespace Morvane::Quenly::detail {

// Class name => factory, filled by LogManager::RegisterClass and PopulateClassNameDictionary.
struct ClassDictionary {
  std::recursive_mutex mutex;
  std::unordered_map<std::string, ClassFactory> factories;
  bool populated = false;
};

ClassDictionary& TheClassDictionary();

}  // namespace Morvane::Quenly::detail
