/*
 * Cuts and trims configuration text in place using std::string searches alone; SplitString refills
 * its output vector on every call, and its SplitMode decides which empty pieces survive.
 */
#include "logging/TextSplit.h"

namespace Morvane::Quenly {

void SplitString(std::vector<std::string>& fields, const std::string& text, const std::string& delimiters,
                 SplitMode mode) {
  fields.clear();
  if (text.empty()) {
    if (mode != SkipEmpty) fields.emplace_back();
    return;
  }
  if (delimiters.empty()) {
    fields.push_back(text);
    return;
  }
  std::string::size_type position = 0;
  for (;;) {
    const auto found = text.find_first_of(delimiters, position);
    if (found == std::string::npos) {
      fields.push_back(text.substr(position));
      return;
    }
    // A delimiter right at `position` means an empty piece; KeepOuterEmpty keeps it only at the
    // very start of the text.
    if (found == position) {
      if (mode == KeepEmpty || (mode == KeepOuterEmpty && position == 0)) fields.emplace_back();
    } else {
      fields.push_back(text.substr(position, found - position));
    }
    position = found + 1;
    if (position == text.size()) {
      if (mode != SkipEmpty) fields.emplace_back();
      return;
    }
  }
}

void Trim(std::string& text, const char* characters) {
  const auto first = text.find_first_not_of(characters);
  if (first == std::string::npos) return;  // empty, or only set characters: unchanged
  // The tail goes first, so the offset `first` still points at the same character when the head is
  // erased.
  text.erase(text.find_last_not_of(characters) + 1);
  text.erase(0, first);
}

void TrimLeft(std::string& text, const char* characters) {
  const auto first = text.find_first_not_of(characters);
  if (first == std::string::npos) return;
  text.erase(0, first);
}

}  // namespace Morvane::Quenly
