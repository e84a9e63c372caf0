#include "driver/io/StepTracker.h"

#include <algorithm>

#include "driver/io/detail/MessageSplit.h"
#include "driver/io/detail/ScpiNumbers.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace {

constexpr std::string_view kIdentityQuery = "*IDN?";
constexpr std::string_view kStatusQuery = "*STB?;";

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) noexcept {
  return std::equal(text.begin(), text.end(), upper.begin(), upper.end(), [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
  });
}

}  // namespace

// The program message units, from the front: units are separated by ";" outside strings and
// definite-length blocks, which are skipped whole (a block's data is jumped over, so a message
// of one large block costs a few steps), and a unit is a query when its header ends in "?".
// Should the message end inside a string or a block, what follows its start is no unit.
StepTracker::IdentityQueries StepTracker::FindIdentityQueries(std::string_view text) noexcept {
  IdentityQueries found;
  int queries = 0;
  bool lastIsIdentity = false;
  int before = 0;  // the queries before the last one
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && detail::isCSpace(text[at])) ++at;
    std::size_t headerEnd = at;
    while (headerEnd < text.size() && !detail::isCSpace(text[headerEnd]) && text[headerEnd] != ';') ++headerEnd;
    if (headerEnd > at && text[headerEnd - 1] == '?') {
      before = queries++;
      lastIsIdentity = EqualsIgnoringCase(text.substr(at, headerEnd - at), kIdentityQuery);
      if (lastIsIdentity) ++found.count;
    }
    at = headerEnd;
    while (at < text.size() && text[at] != ';') {
      const char c = text[at];
      std::size_t dataStart = 0;
      std::size_t count = 0;
      if (c == '"' || c == '\'') {
        at = detail::quotedStringEnd(text, at);
      } else if (c == '#' && at + 1 < text.size() && text[at + 1] == '0') {
        at = std::string_view::npos;  // an indefinite-length block runs to the end of the message
      } else if (c == '#' && detail::definiteBlockHeader(text, at, dataStart, count)) {
        at = count <= text.size() - dataStart ? dataStart + count : std::string_view::npos;
      } else {
        ++at;
      }
      if (at == std::string_view::npos) at = text.size();
    }
    if (at >= text.size()) break;
    ++at;  // past the ";"
  }
  if (lastIsIdentity) found.kind = before;
  return found;
}

void StepTracker::SetIdentity(std::string response) { identity = std::move(response); }

void StepTracker::Register(std::string_view message) {
  if (const IdentityQueries found = FindIdentityQueries(message); found.count > 0)
    Add(found.kind, found.count, true);
}

void StepTracker::Add(int kind, int lines, bool caller) {
  owed.push_back({next++, kind, lines, caller});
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
      end = detail::quotedStringEnd(fields, at);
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
    if (written != owed.begin() && --owed.front().lines == 0) owed.pop_front();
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
    if (!joined && failedInARow >= kMarkerKinds) {
      owed.clear();
      kind = 0;
    } else {
      kind = (lastSearchKind + 1) % kMarkerKinds;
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
  Add(searchKind, 1, false);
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
