#pragma once

// Lookups in the driver's option string ("Simulate=true, Model=71422B, Trace=true"). Each call
// searches the whole string anew for the leftmost "<key> = <value>": the key matches without
// regard to case and may end a longer word ("NoSimulate=true" sets Simulate); blanks around the
// equals sign are skipped; the value is the run of letters, digits and _ : / [ ] . - % after it.
// No match or an empty value gives the default.

#include <string>

#include "driver/OrvixApiExport.h"

namespace Morvane::OstrelLibraries {

// "true", "True", "TRUE" or "1" => true; any other non-empty value => false.
ORVIX_API bool GetBoolOption(const std::string& options, const std::string& key, bool defaultValue);

// A decimal 32-bit value: optional sign and digits, the rest ignored ("12abc" => 12).
// No digits => std::invalid_argument "invalid stol argument"; outside the 32-bit range =>
// std::out_of_range "stol argument out of range".
ORVIX_API int GetIntOption(const std::string& options, const std::string& key, int defaultValue);

ORVIX_API std::string GetStringOption(const std::string& options, const std::string& key,
                                      const std::string& defaultValue);

// The stol conversion above, on its own: also used for the numbers of instrument replies.
ORVIX_API int StolInt32(const std::string& text);

}  // namespace Morvane::OstrelLibraries
