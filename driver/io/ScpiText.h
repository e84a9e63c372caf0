#pragma once

// Text helpers of SCPI messages: splitting, trimming, and the safe forms of caller text.

#include <string>
#include <utility>
#include <vector>

#include "driver/OrvixApiExport.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

// Removes leading ' ' characters only (a tab stops the removal).
ORVIX_API void TrimLeadingBlanks(std::string& text);

// Removes ' ' characters from both ends; tabs and line ends stay.
ORVIX_API void TrimBlanks(std::string& text);

// Splits at the first character of separator. White space before a token is skipped; a token
// that starts with a double quote is unquoted (backslash escapes the next character) and the
// rest up to the next separator is discarded; empty tokens are dropped.
// "A;;B" => {"A", "B"}; " A ; B" => {"A ", "B"}.
ORVIX_API std::vector<std::string> SplitList(const std::string& text, const std::string& separator);

// At the first blank: "APPL:SIN 1000, 2" => {"APPL:SIN", "1000, 2"}; "*RST" => {"*RST", ""}.
ORVIX_API std::pair<std::string, std::string> SplitHeaderAndValue(const std::string& command);

// Caller text as one SCPI string argument: in double quotes, embedded double quotes doubled.
// Text that could end the message (CR, LF, NUL) throws std::invalid_argument "Invalid Argument".
// "my "big" wave" => "\"my \"\"big\"\" wave\"".
ORVIX_API std::string QuoteScpiString(const std::string& text);

// Caller text sent unquoted (a name, a security code): returns it unchanged when it stays one
// token of its own command, else throws std::invalid_argument "Invalid Argument". Refused: every
// control character and blank (bytes 0x00 to 0x20 and 0x7F: they end the message or split the
// token), ";" (a new command), "," (a new argument), '"' and "'" (a string that would swallow
// what follows) and "#" (a block header). "WAVE_1", "MySetup" and "" pass; "Q\"" does not.
ORVIX_API const std::string& CheckScpiName(const std::string& text);

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
