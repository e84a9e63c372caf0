#pragma once

#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"

namespace Morvane::Quenly {

// Which empty fields SplitString keeps.
enum SplitMode : int {
  KeepEmpty = 0,       // all
  SkipEmpty = 1,       // none
  KeepOuterEmpty = 2,  // a leading and a trailing one only
};

// Replaces `fields` with the pieces of `text` cut at any character of `delimiters`.
//   "a;;b" at ";" KeepEmpty => a, "", b      "" => ""      ";" => "", ""
//   ";a;;b;" KeepOuterEmpty => "", a, b, ""   "" SkipEmpty => (none)
ORVIX_API void SplitString(std::vector<std::string>& fields, const std::string& text, const std::string& delimiters,
                           SplitMode mode);

// Removes the characters of the set from both ends, in place. "  key\t" => "key";
// a text made only of set characters stays as it is ("   " => "   ").
ORVIX_API void Trim(std::string& text, const char* characters);

// The same at the start only. "  a = b " => "a = b ".
ORVIX_API void TrimLeft(std::string& text, const char* characters);

// The set used throughout the configuration: blank, tab, carriage return, line feed.
inline constexpr const char* kBlankCharacters = " \t\r\n";

}  // namespace Morvane::Quenly
