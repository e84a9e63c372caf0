#pragma once

// The file the kept trace is appended to: by the driver node's Close, and by the tracing switch's
// Flush until the application names another.

namespace Morvane::Orvix {

inline constexpr const char* kDefaultTraceFileName = "Orvix_LogOutput.txt";

}  // namespace Morvane::Orvix
