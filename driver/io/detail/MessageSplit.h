#pragma once

// Splitting of SCPI program messages and lists. The simulated instrument treats the data of
// a definite-length block as opaque: a waveform's ";", quote or blank bytes must neither
// split a command nor be unquoted or trimmed away.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvane::OstrelLibraries::ScpiIoSupport::detail {

// Whether a definite-length block header ("#", a digit 1-9, that many digits) starts at pos;
// if so, where its data starts and how many bytes the header announces (the text may hold fewer).
bool definiteBlockHeader(std::string_view text, std::size_t pos, std::size_t& dataStart, std::size_t& count) noexcept;

// If a definite-length block header starts at pos, the position just past its data (at most
// text.size()); otherwise npos.
std::size_t definiteBlockEnd(std::string_view text, std::size_t pos) noexcept;

// Whether a response data element may start at pos of a response message: its first byte, or
// the byte after "," or ";". Only there do strings and definite-length blocks begin; a "#" or a
// quote anywhere else is text ("71422B#250" holds no block).
constexpr bool startsResponseElement(std::string_view text, std::size_t pos) noexcept {
  return pos == 0 || text[pos - 1] == ',' || text[pos - 1] == ';';
}

// The position just past a string whose opening quote is at pos: the same quote closes it, and
// doubled inside it stands for one (a response's double quote, a program's double or single
// quote); npos when it does not end within text.
std::size_t quotedStringEnd(std::string_view text, std::size_t pos) noexcept;

struct SplitToken {
  std::string text;
  // The characters before this position end in block data and must not be trimmed.
  std::size_t opaqueEnd = 0;
};

// SplitList's rules (see ScpiText.h); with opaqueBlocks, block data is copied as it stands.
std::vector<SplitToken> splitTokens(std::string_view text, char delimiter, bool opaqueBlocks);

// A message that is one unquoted command: where it starts (past leading whitespace) and where its
// last block ends (0 when it has none), as splitTokens with opaque blocks would split it into
// that one token. Empty for a message of several commands, a quoted one or one of whitespace.
struct SoleCommand {
  std::size_t begin = 0;
  std::size_t opaqueEnd = 0;
};
std::optional<SoleCommand> soleCommand(std::string_view text, char delimiter) noexcept;

// The first c at or after from, skipping block data when opaqueBlocks; npos when none.
std::size_t findOutsideBlocks(std::string_view text, char c, std::size_t from, bool opaqueBlocks) noexcept;

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport::detail
