#include "driver/io/StepTracker.h"

#include <algorithm>

#include "driver/io/detail/MessageSplit.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace {

// A marker of kind k: k "*STB?" queries and "*IDN?", with its newline.
std::string MarkerText(int kind) {
  constexpr std::string_view kIdentityQuery = "*IDN?\n";
  constexpr std::string_view kStatusQuery = "*STB?;";
  std::string marker;
  marker.reserve(static_cast<std::size_t>(kind) * kStatusQuery.size() + kIdentityQuery.size());
  for (int i = 0; i < kind; ++i) marker += kStatusQuery;
  marker += kIdentityQuery;
  return marker;
}

}  // namespace

StepTracker::Owing StepTracker::FindIdentityQueries(std::string_view write) {
  MessageReadings::States after;
  return MessageReadings::Read(MessageReadings::States{}, write, after);
}

StepTracker::Reading StepTracker::Read(const void* bytes, std::size_t size) const {
  Reading reading;
  const std::string_view write(static_cast<const char*>(bytes), size);
  if (identity.empty() || (AtMessageStart() && !MessageReadings::Matters(write))) return reading;
  reading.owing = MessageReadings::Read(readings, write, reading.after);
  reading.changes = true;
  return reading;
}

void StepTracker::Wrote(const Reading& reading) {
  if (!reading.changes) return;
  readings = reading.after;
  for (const IdentityQueries& message : reading.owing) Add({0, 0, message.most, message.among, message.count, false});
}

bool StepTracker::AtMessageStart() const noexcept {
  return std::all_of(readings.begin(), readings.end(),
                     [](const MessageReadings::State& s) { return s == MessageReadings::State{}; });
}

void StepTracker::SetIdentity(std::string response) {
  identity = std::move(response);
  plainOnly = identity.find(';') != std::string::npos;
}

void StepTracker::Add(const Owed& entry) {
  owed.push_back(entry);
  owed.back().seq = next++;
  owedMarkers += entry.marker ? 1 : 0;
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
  // A joined answer: its owner is an entry that may take its shape, written before it began, no
  // older than the oldest such.
  const auto written = std::partition_point(owed.begin(), owed.end(), [&](const Owed& o) { return o.seq < began; });
  const auto answered = std::find_if(owed.begin(), written, [&](const Owed& o) {
    return kind == kIdentityAmong ? o.among : o.least <= kind && kind <= o.most;
  });
  if (answered != written) Settle(answered);
}

std::string StepTracker::BeginSearch() {
  if (owedMarkers >= kMarkerKinds) return {};
  unsigned ofMarkers = 0;  // kinds owed markers have, and any owed entry may take, as bits
  unsigned ofAny = 0;
  for (const Owed& o : owed) {
    const int least = std::max(o.least, 0);
    const int most = std::min(o.most, kMarkerKinds - 1);
    if (least > most) continue;
    const unsigned kinds = ((2u << most) - 1) & ~((1u << least) - 1);
    ofAny |= kinds;
    if (o.marker) ofMarkers |= kinds;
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
  return MarkerText(kind);
}

void StepTracker::MarkerSent() {
  Add({0, searchKind, searchKind, false, 1, true});
  if (AtMessageStart()) return;  // a marker leaves every reading at a message's start
  // Only where the readings stand changes: the marker itself is owed as sent.
  Reading reading;
  (void)MessageReadings::Read(readings, MarkerText(searchKind), reading.after);
  reading.changes = true;
  Wrote(reading);
}

void StepTracker::Forget() noexcept {
  owed.clear();
  owedMarkers = 0;
  restBegan = 0;
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
