#include "driver/io/ScpiText.h"

#include <stdexcept>

#include "driver/io/detail/MessageSplit.h"
#include "driver/io/detail/ScpiNumbers.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace detail {

bool definiteBlockHeader(std::string_view text, std::size_t pos, std::size_t& dataStart, std::size_t& count) noexcept {
  if (pos + 1 >= text.size() || text[pos] != '#' || text[pos + 1] < '1' || text[pos + 1] > '9') return false;
  const std::size_t digits = static_cast<std::size_t>(text[pos + 1] - '0');
  dataStart = pos + 2 + digits;
  if (dataStart > text.size()) return false;
  count = 0;  // at most nine digits: no overflow
  for (std::size_t i = pos + 2; i < dataStart; ++i) {
    if (!isDigit(text[i])) return false;
    count = count * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  return true;
}

std::size_t definiteBlockEnd(std::string_view text, std::size_t pos) noexcept {
  std::size_t dataStart = 0;
  std::size_t count = 0;
  if (!definiteBlockHeader(text, pos, dataStart, count)) return std::string_view::npos;
  return std::min(text.size(), dataStart + count);
}

std::size_t quotedStringEnd(std::string_view text, std::size_t pos) noexcept {
  const char quote = text[pos];
  for (std::size_t at = text.find(quote, pos + 1); at != std::string_view::npos; at = text.find(quote, at + 2)) {
    if (at + 1 >= text.size() || text[at + 1] != quote) return at + 1;
  }
  return std::string_view::npos;
}

namespace {

std::size_t skipCSpace(std::string_view text, std::size_t pos) noexcept {
  while (pos < text.size() && isCSpace(text[pos])) ++pos;
  return pos;
}

// The first c at or after from (npos when none); with opaqueBlocks, block data is skipped and
// the end of the last skipped block is kept in lastBlockEnd.
std::size_t findSkippingBlocks(std::string_view text, char c, std::size_t from, bool opaqueBlocks,
                               std::size_t& lastBlockEnd) noexcept {
  if (!opaqueBlocks) return text.find(c, from);
  const char stops[] = {c, '#'};
  for (std::size_t i = text.find_first_of(std::string_view(stops, 2), from); i != std::string_view::npos;
       i = text.find_first_of(std::string_view(stops, 2), i)) {
    if (text[i] == c) return i;
    const std::size_t end = definiteBlockEnd(text, i);
    if (end == std::string_view::npos) {
      ++i;
    } else {
      lastBlockEnd = i = end;
    }
  }
  return std::string_view::npos;
}

// A token in double quotes from pos (just past the opening quote): backslash makes the next
// character literal, a quote or the end of the text ends it. Returns the position after it.
std::size_t readQuoted(std::string_view text, std::size_t pos, bool opaqueBlocks, SplitToken& token) {
  while (pos < text.size()) {
    const char c = text[pos];
    const std::size_t blockEnd = opaqueBlocks && c == '#' ? definiteBlockEnd(text, pos) : std::string_view::npos;
    if (blockEnd != std::string_view::npos) {
      token.text.append(text.substr(pos, blockEnd - pos));
      token.opaqueEnd = token.text.size();
      pos = blockEnd;
      continue;
    }
    ++pos;
    if (c == '"') break;
    if (c == '\\') {
      if (pos == text.size()) break;
      token.text += text[pos++];
      continue;
    }
    token.text += c;
  }
  return pos;
}

}  // namespace

std::size_t findOutsideBlocks(std::string_view text, char c, std::size_t from, bool opaqueBlocks) noexcept {
  std::size_t unused = 0;
  return findSkippingBlocks(text, c, from, opaqueBlocks, unused);
}

std::optional<SoleCommand> soleCommand(std::string_view text, char delimiter) noexcept {
  const std::size_t begin = skipCSpace(text, 0);
  if (begin == text.size() || text[begin] == '"') return std::nullopt;
  std::size_t blockEnd = 0;
  if (findSkippingBlocks(text, delimiter, begin, true, blockEnd) != std::string_view::npos) return std::nullopt;
  return SoleCommand{begin, blockEnd};
}

std::vector<SplitToken> splitTokens(std::string_view text, char delimiter, bool opaqueBlocks) {
  std::vector<SplitToken> tokens;
  std::size_t pos = 0;
  for (;;) {
    pos = skipCSpace(text, pos);
    if (pos == text.size()) break;
    SplitToken token;
    std::size_t blockEnd = 0;
    std::size_t next;
    if (text[pos] == '"') {
      pos = readQuoted(text, pos + 1, opaqueBlocks, token);
      next = findSkippingBlocks(text, delimiter, pos, opaqueBlocks, blockEnd);
    } else {
      next = findSkippingBlocks(text, delimiter, pos, opaqueBlocks, blockEnd);
      const std::size_t end = std::min(next, text.size());
      token.text.assign(text.substr(pos, end - pos));
      if (blockEnd > pos) token.opaqueEnd = blockEnd - pos;
    }
    pos = next == std::string_view::npos ? text.size() : next + 1;
    if (!token.text.empty()) tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace detail

namespace {

[[noreturn]] void throwInvalidArgument() { throw std::invalid_argument("Invalid Argument"); }

bool endsMessage(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// Unquoted, a name must stay one token of its own command: no character may end the message
// (CR, LF, NUL), start another command (";"), another argument (","), a string ('"', "'") or a
// block ("#"), or split the token (blanks and every other control character).
bool breaksUnquotedToken(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 0x20 || byte == 0x7F) return true;
  return c == ';' || c == ',' || c == '"' || c == '\'' || c == '#';
}

}  // namespace

void TrimLeadingBlanks(std::string& text) { text.erase(0, text.find_first_not_of(' ')); }

void TrimBlanks(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  TrimLeadingBlanks(text);
}

std::vector<std::string> SplitList(const std::string& text, const std::string& separator) {
  // std::string guarantees a NUL at size(): an empty separator splits at NUL characters.
  std::vector<detail::SplitToken> tokens = detail::splitTokens(text, separator.c_str()[0], false);
  std::vector<std::string> result;
  result.reserve(tokens.size());
  for (auto& token : tokens) result.push_back(std::move(token.text));
  return result;
}

std::pair<std::string, std::string> SplitHeaderAndValue(const std::string& command) {
  const std::size_t blank = command.find(' ');
  if (blank == std::string::npos) return {command, std::string()};
  return {command.substr(0, blank), command.substr(blank + 1)};
}

std::string QuoteScpiString(const std::string& text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (const char c : text) {
    if (endsMessage(c)) throwInvalidArgument();
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

const std::string& CheckScpiName(const std::string& text) {
  for (const char c : text)
    if (breaksUnquotedToken(c)) throwInvalidArgument();
  return text;
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
