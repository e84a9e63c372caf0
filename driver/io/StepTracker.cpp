#include "driver/io/StepTracker.h"

#include <algorithm>

#include "driver/io/detail/MessageSplit.h"
#include "driver/io/detail/ScpiNumbers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace {

constexpr std::string_view kIdentityQuery = "*IDN?";
constexpr std::string_view kStatusQuery = "*STB?;";

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) noexcept {
  return std::equal(text.begin(), text.end(), upper.begin(), upper.end(), [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
  });
}

// Blanks within a message; the newline ends it.
constexpr bool IsBlank(char c) noexcept { return c != '\n' && detail::isCSpace(c); }

// The bytes that end a program message unit's data or start a string or block in it.
constexpr bool IsDataSpecial(char c) noexcept { return c == ';' || c == '\n' || c == '"' || c == '\'' || c == '#'; }

// The first of them at or after `at`; text.size() when none. Sixteen bytes at a time where the
// processor allows, so that a long list of values costs little more than the look for its "?".
std::size_t FindDataSpecial(std::string_view text, std::size_t at) noexcept {
#if defined(__SSE2__)
  const __m128i semicolon = _mm_set1_epi8(';');
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i doubleQuote = _mm_set1_epi8('"');
  const __m128i singleQuote = _mm_set1_epi8('\'');
  const __m128i hash = _mm_set1_epi8('#');
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, semicolon), _mm_cmpeq_epi8(bytes, newline)),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, doubleQuote), _mm_cmpeq_epi8(bytes, singleQuote)),
                                  _mm_cmpeq_epi8(bytes, hash)));
    if (const int mask = _mm_movemask_epi8(found); mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (at < text.size() && !IsDataSpecial(text[at])) ++at;
  return at;
}

}  // namespace

// The program message units, from the front: units are separated by ";" and messages by a
// newline, both outside strings and definite-length blocks, which are skipped whole (a block's
// data is jumped over, so a message of one large block costs a few steps); a unit is a query when
// its header ends in "?". A string or block that does not end within the write runs to its end,
// as does an indefinite-length block.
StepTracker::Owing StepTracker::FindIdentityQueries(std::string_view text) {
  Owing found;
  IdentityQueries message;
  int queries = 0;      // in the message so far
  int before = 0;       // the queries before its last one
  bool lastIsIdentity = false;
  const auto endMessage = [&] {
    if (message.count > 0) {
      message.kind = lastIsIdentity ? before : -1;
      found.push_back(message);
    }
    message = {};
    queries = before = 0;
    lastIsIdentity = false;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    std::size_t headerEnd = at;
    while (headerEnd < text.size() && !detail::isCSpace(text[headerEnd]) && text[headerEnd] != ';') ++headerEnd;
    if (headerEnd > at && text[headerEnd - 1] == '?') {
      before = queries++;
      lastIsIdentity = EqualsIgnoringCase(text.substr(at, headerEnd - at), kIdentityQuery);
      if (lastIsIdentity) ++message.count;
    }
    at = FindDataSpecial(text, headerEnd);
    while (at < text.size() && text[at] != ';' && text[at] != '\n') {
      std::size_t dataStart = 0;
      std::size_t count = 0;
      const char c = text[at];
      if (c == '"' || c == '\'') {
        at = detail::quotedStringEnd(text, at);
      } else if (at + 1 < text.size() && text[at + 1] == '0') {
        at = std::string_view::npos;  // an indefinite-length block runs to the end of the write
      } else if (detail::definiteBlockHeader(text, at, dataStart, count)) {
        at = count <= text.size() - dataStart ? dataStart + count : std::string_view::npos;
      } else {
        ++at;  // a "#" that starts no block
      }
      at = at == std::string_view::npos ? text.size() : FindDataSpecial(text, at);
    }
    if (at < text.size() && text[at] == '\n') endMessage();
    ++at;  // past the ";" or newline
  }
  endMessage();
  return found;
}

void StepTracker::SetIdentity(std::string response) {
  identity = std::move(response);
  plainOnly = identity.find(';') != std::string::npos;
}

void StepTracker::Owe(const Owing& owing) {
  for (const IdentityQueries& message : owing) Add(message.kind, message.count, false);
}

void StepTracker::Add(int kind, int lines, bool marker) {
  owed.push_back({next++, kind, lines, marker});
  owedMarkers += marker ? 1 : 0;
}

// Settles the entries up to `last`, and it.
void StepTracker::Settle(std::deque<Owed>::iterator last) {
  owedMarkers -= static_cast<int>(std::count_if(owed.begin(), last + 1, [](const Owed& o) { return o.marker; }));
  owed.erase(owed.begin(), last + 1);
}

void StepTracker::CountLine(Stamp began) {
  if (OwedBefore(began) && --owed.front().lines == 0) Settle(owed.begin());
}

// The response units before a final identity line: ";" outside response strings and blocks,
// which start response data elements only. The identity line itself is compared, not read. A
// response that does not end with it may hold it as a unit of its own.
int StepTracker::AnswerKind(std::string_view response) const noexcept {
  if (identity.empty() || response.size() < identity.size()) return kNoIdentity;
  if (plainOnly) return response == identity ? 0 : kNoIdentity;
  const std::size_t fieldsSize = response.size() - identity.size();
  const bool identityLast = response.substr(fieldsSize) == identity && (fieldsSize == 0 || response[fieldsSize - 1] == ';');
  if (identityLast && fieldsSize == 0) return 0;
  if (!identityLast && response.find(identity) == std::string_view::npos) return kNoIdentity;  // most responses
  const std::string_view fields = identityLast ? response.substr(0, fieldsSize) : response;
  int units = 0;
  bool among = false;
  std::size_t unitStart = 0;
  for (std::size_t at = 0; at <= fields.size();) {
    if (at == fields.size() || fields[at] == ';') {
      among = among || fields.substr(unitStart, at - unitStart) == identity;
      if (at == fields.size()) break;
      ++units;
      unitStart = ++at;
      continue;
    }
    const char c = fields[at];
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
    if (end == std::string_view::npos) return kNoIdentity;  // the identity line lies inside it
    at = end;
  }
  if (identityLast) return units;
  return among ? kIdentityAmong : kNoIdentity;
}

// Only a response whose owner was written before it began can be an identity answer (no other
// answer holds the identity line), and so can its rest.
void StepTracker::Dropped(std::string_view head, Stamp began) {
  if (restBegan != 0) began = std::min(began, restBegan);  // a piece of an earlier one's rest
  if (!OwedBefore(began)) return;
  if (!head.empty() && head.size() <= identity.size() && identity.compare(0, head.size(), head) == 0) CountLine(began);
  if (OwedBefore(began)) restBegan = began;
}

void StepTracker::Answered(std::string_view response, Stamp began) {
  if (restBegan != 0 && !OwedBefore(restBegan)) restBegan = 0;  // the dropped response's owner is settled
  if (owed.empty()) return;
  const int kind = AnswerKind(response);
  if (kind == kNoIdentity) return;
  if (restBegan != 0) {
    CountLine(restBegan);
    restBegan = 0;
    return;
  }
  if (kind == 0) {
    CountLine(began);
    return;
  }
  // A joined answer: its owner is an entry of its shape, written before it began, no older than
  // the oldest such.
  const auto written = std::partition_point(owed.begin(), owed.end(), [&](const Owed& o) { return o.seq < began; });
  const auto answered = std::find_if(owed.begin(), written, [&](const Owed& o) { return o.kind == kind; });
  if (answered != written) Settle(answered);
}

std::string StepTracker::BeginSearch() {
  if (owedMarkers >= kMarkerKinds) return {};
  unsigned ofMarkers = 0;  // kinds held by owed markers, and by any owed entry, as bits
  unsigned ofAny = 0;
  for (const Owed& o : owed) {
    if (o.kind < 0 || o.kind >= kMarkerKinds) continue;
    ofAny |= 1u << o.kind;
    if (o.marker) ofMarkers |= 1u << o.kind;
  }
  constexpr unsigned kAllKinds = (1u << kMarkerKinds) - 1;
  int kind = 0;
  if (!owed.empty() && !plainOnly) {
    // From 1 up: one no owed entry has, else one no owed marker has; only when fifteen markers
    // hold 1 to 15, plain "*IDN?".
    constexpr unsigned kFromOne = kAllKinds & ~1u;
    unsigned free = kFromOne & ~ofAny;
    if (free == 0) free = kFromOne & ~ofMarkers;
    if (free == 0) free = 1u;  // markers are fewer than the kinds, and each has its own
    kind = __builtin_ctz(free);
  }
  searchKind = kind;
  std::string marker;
  marker.reserve(static_cast<std::size_t>(kind) * kStatusQuery.size() + kIdentityQuery.size() + 1);
  for (int i = 0; i < kind; ++i) marker += kStatusQuery;
  marker += kIdentityQuery;
  marker += '\n';
  return marker;
}

void StepTracker::MarkerSent() { Add(searchKind, 1, true); }

void StepTracker::Forget() noexcept {
  owed.clear();
  owedMarkers = 0;
  restBegan = 0;
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
