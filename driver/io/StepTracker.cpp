#include "driver/io/StepTracker.h"

#include <algorithm>

#include "driver/io/detail/MessageSplit.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace {

constexpr std::string_view kIdentityQuery = "*IDN?";
constexpr std::string_view kStatusQuery = "*STB?;";

constexpr bool IsBlank(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) noexcept {
  return std::equal(text.begin(), text.end(), upper.begin(), upper.end(), [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
  });
}

// The end of a string in program data, from its opening quote (double or single; the quote
// doubled stands for itself); npos when it does not end within text.
std::size_t ProgramStringEnd(std::string_view text, std::size_t open) noexcept {
  const char quote = text[open];
  for (std::size_t at = text.find(quote, open + 1); at != std::string_view::npos; at = text.find(quote, at + 2)) {
    if (at + 1 >= text.size() || text[at + 1] != quote) return at + 1;
  }
  return std::string_view::npos;
}

// The queries among the program message units of text: units are separated by ";" outside
// strings and definite-length blocks, and a unit is a query when its header ends in "?".
// -1 when text ends inside a string or a block: its last ";" separates nothing.
int CountQueries(std::string_view text) noexcept {
  int queries = 0;
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    std::size_t headerEnd = at;
    while (headerEnd < text.size() && !IsBlank(text[headerEnd]) && text[headerEnd] != ';') ++headerEnd;
    if (headerEnd > at && text[headerEnd - 1] == '?') ++queries;
    at = headerEnd;
    while (at < text.size() && text[at] != ';') {
      const char c = text[at];
      if (c == '"' || c == '\'') {
        at = ProgramStringEnd(text, at);
        if (at == std::string_view::npos) return -1;
      } else if (c == '#' && at + 1 < text.size() && text[at + 1] == '0') {
        return -1;  // an indefinite-length block runs to the end of the message
      } else if (std::size_t dataStart = 0, count = 0; c == '#' && detail::definiteBlockHeader(text, at, dataStart, count)) {
        if (count > text.size() - dataStart) return -1;
        at = dataStart + count;
      } else {
        ++at;
      }
    }
    if (at >= text.size()) return queries;
    ++at;  // past the ";"
  }
}

}  // namespace

void StepTracker::SetIdentity(std::string response) { identity = std::move(response); }

int StepTracker::IdentityQueryKind(std::string_view message) noexcept {
  // The last "?" ends the last query: it must end "*IDN?", and only commands may follow it.
  const std::size_t tail = message.size() - std::min(message.size(), kTailBytes);
  const std::size_t mark = message.rfind('?');
  if (mark == std::string_view::npos || mark < tail) return -1;
  std::string_view after = message.substr(mark + 1);
  while (!after.empty() && IsBlank(after.front())) after.remove_prefix(1);
  if (!after.empty() && after.front() != ';') return -1;  // "?" inside a string or a parameter
  message = message.substr(0, mark + 1);
  if (message.size() < kIdentityQuery.size() ||
      !EqualsIgnoringCase(message.substr(message.size() - kIdentityQuery.size()), kIdentityQuery))
    return -1;
  message.remove_suffix(kIdentityQuery.size());
  while (!message.empty() && IsBlank(message.back())) message.remove_suffix(1);
  if (message.empty()) return 0;
  if (message.back() != ';') return -1;  // "*IDN?" is the end of another header
  message.remove_suffix(1);
  return CountQueries(message);
}

void StepTracker::Register(std::string_view message) {
  if (const int kind = IdentityQueryKind(message); kind >= 0) Add(kind, true);
}

void StepTracker::Add(int kind, bool caller) {
  owed.push_back({next++, kind, caller});
  if (owed.size() > kMostOwed) owed.pop_front();
}

// The response units before a final identity line: ";" outside response strings and blocks,
// which start response data elements only. The identity line itself is compared, not read.
int StepTracker::AnswerKind(std::string_view response) const noexcept {
  if (identity.empty() || response.size() < identity.size()) return -1;
  const std::size_t fieldsSize = response.size() - identity.size();
  if (response.substr(fieldsSize) != identity) return -1;
  if (fieldsSize == 0) return 0;
  const std::string_view fields = response.substr(0, fieldsSize);
  if (fields.back() != ';') return -1;
  int units = 0;
  for (std::size_t at = 0; at < fields.size();) {
    const char c = fields[at];
    if (c == ';') ++units;
    if (!detail::startsResponseElement(fields, at) || (c != '"' && c != '#')) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    if (c == '"') {
      end = detail::responseStringEnd(fields, at);
    } else if (std::size_t dataStart = 0, count = 0; detail::definiteBlockHeader(fields, at, dataStart, count)) {
      end = count <= fields.size() - dataStart ? dataStart + count : std::string_view::npos;
    }
    if (end == std::string_view::npos) return -1;  // the identity line lies inside it
    at = end;
  }
  return units;
}

// The caller's messages are written in step, so theirs are the oldest entries owed.
void StepTracker::Dropped(Stamp began) noexcept {
  if (!owed.empty() && owed.front().caller && owed.front().seq < began) tailBegan = began;
}

void StepTracker::Answered(std::string_view response, Stamp began) {
  if (owed.empty()) return;
  const int kind = AnswerKind(response);
  if (kind < 0) return;
  if (kind > 0) joined = true;
  // Only what was written before the response began can be answered by it.
  const auto written = std::partition_point(owed.begin(), owed.end(), [&](const Owed& o) { return o.seq < began; });
  if (kind == 0 && !joined) {
    if (written != owed.begin()) owed.pop_front();
    return;
  }
  const auto answered = std::find_if(owed.begin(), written, [&](const Owed& o) { return o.kind == kind; });
  if (answered != written) owed.erase(owed.begin(), answered + 1);
}

std::string StepTracker::BeginSearch() {
  int largest = -1;
  for (const Owed& o : owed) largest = std::max(largest, o.kind);
  int kind = largest + 1;
  if (kind >= kMarkerKinds) {
    if (joined) {
      kind = (lastSearchKind + 1) % kMarkerKinds;
    } else {
      owed.clear();
      kind = 0;
    }
  }
  lastSearchKind = searchKind = kind;
  search.reset();
  std::string marker;
  marker.reserve(static_cast<std::size_t>(kind) * kStatusQuery.size() + kIdentityQuery.size() + 1);
  for (int i = 0; i < kind; ++i) marker += kStatusQuery;
  marker += kIdentityQuery;
  marker += '\n';
  return marker;
}

void StepTracker::MarkerSent() {
  Add(searchKind, false);
  search = owed.back();
}

bool StepTracker::Found() const noexcept {
  return search && (owed.empty() || owed.back().seq != search->seq);
}

void StepTracker::Forget() noexcept {
  owed.clear();
  search.reset();
  tailBegan = 0;
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
