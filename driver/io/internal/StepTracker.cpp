#include "driver/io/internal/StepTracker.h"

#include <algorithm>
#include <cstring>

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
  MessageReadings::State after;
  return MessageReadings::Read(MessageReadings::State{}, write, after).owing;
}

StepTracker::Reading StepTracker::Read(const void* bytes, std::size_t size, std::size_t limit) const {
  Reading reading;
  const std::string_view write(static_cast<const char*>(bytes), size);
  if (identity.empty() || !MessageReadings::Matters(readings, write)) return reading;
  MessageReadings::Result result = MessageReadings::Read(readings, write, reading.after, limit);
  reading.owing = std::move(result.owing);
  reading.over = result.over;
  reading.ends = result.ends;
  reading.windowFrom = result.windowFrom;
  reading.changes = true;
  return reading;
}

bool StepTracker::MayPassRoom(const void* bytes, std::size_t size) const noexcept {
  const std::size_t room = Room();
  // Each identity query takes "*IDN?" and a separator.
  if ((size + 5) / 6 <= room) return false;
  return MessageReadings::MostIdentityQueries(std::string_view(static_cast<const char*>(bytes), size), room) > room;
}

void StepTracker::Wrote(const Reading& reading) {
  if (!reading.changes || reading.over) return;
  readings = reading.after;
  if (!held.empty() && (reading.ends || !MessageReadings::HoldsAsking(readings))) OweHeld();
  const Stamp first = next;
  for (const IdentityQueries& message : reading.owing) Add({0, 0, message.most, message.among, message.count, false});
  if (reading.windowFrom != MessageReadings::kWindowGoesOn) windowBegan = first + reading.windowFrom;
}

void StepTracker::OweHeld() {
  std::deque<Owed> messages;
  messages.swap(held);
  for (const Owed& message : messages) {
    callerLines -= static_cast<std::size_t>(message.lines);  // counted again as owed
    Add(message);
  }
}

void StepTracker::SetIdentity(std::string response) {
  identity = std::move(response);
  plainOnly = identity.find(';') != std::string::npos;
}

void StepTracker::Add(const Owed& entry) {
  owed.push_back(entry);
  owed.back().seq = next++;
  if (entry.marker) {
    unheard.push_back(owed.back());
  } else {
    callerLines += static_cast<std::size_t>(entry.lines);
  }
}

void StepTracker::Settle(std::deque<Owed>::iterator last) {
  for (auto o = owed.begin(); o != last + 1; ++o)
    if (!o->marker) callerLines -= static_cast<std::size_t>(o->lines);
  const Stamp settled = last->seq;
  while (!unheard.empty() && unheard.front().seq <= settled) unheard.pop_front();
  owed.erase(owed.begin(), last + 1);
}

void StepTracker::CountLine(Stamp began) {
  if (!OwedBefore(began)) return;
  Owed& oldest = owed.front();
  --oldest.lines;
  if (!oldest.marker) --callerLines;
  if (oldest.lines == 0) Settle(owed.begin());
}

// An identity line alone may end any marker's answer (line by line, the last line of it); a
// joined answer is heard by the markers that may take its shape.
void StepTracker::Hear(int kind, Stamp began) {
  std::erase_if(unheard, [&](const Owed& marker) {
    return marker.seq < began &&
           (kind == 0 || (kind == kIdentityAmong ? marker.among : marker.least <= kind && kind <= marker.most));
  });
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
  if (!unheard.empty()) Hear(kind, began);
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
  if (unheard.size() >= static_cast<std::size_t>(kMarkerKinds)) return {};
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
    // Fifteen markers or more, heard ones among them, hold every kind from 1: plain "*IDN?". Its
    // answer settles the oldest entry, so each such search settles one, until a kind is free.
    if (free == 0) free = 1u;
    kind = __builtin_ctz(free);
  }
  searchKind = kind;
  return MarkerText(kind);
}

void StepTracker::MarkerSent() {
  Owed marker{0, searchKind, searchKind, false, 1, true};
  if (!MessageReadings::AtRest(readings)) {
    // A reading inside a string swallows the marker (no answer there); one inside a block the
    // caller left open that ends in the marker reads the rest as the caller's message goes on,
    // and answers both as one: the marker owes every shape of that message too. A message held
    // open at GiveUp that the marker may end is owed again, before it.
    MessageReadings::State after;
    const MessageReadings::Result result = MessageReadings::Read(readings, MarkerText(searchKind), after);
    readings = std::move(after);
    if (!held.empty() && result.ends) OweHeld();
    if (result.windowFrom != MessageReadings::kWindowGoesOn) windowBegan = next;
    if (result.completes) {
      marker.least = 0;
      for (const IdentityQueries& message : result.owing) {
        marker.most = std::max(marker.most, message.most);
        marker.among = marker.among || message.among;
      }
    }
  }
  if (!held.empty() && !MessageReadings::HoldsAsking(readings)) OweHeld();
  Add(marker);
}

void StepTracker::Forget() noexcept {
  owed.clear();
  held.clear();
  unheard.clear();
  callerLines = 0;
  restBegan = 0;
}

void StepTracker::GiveUp() {
  std::deque<Owed> keep;
  if (MessageReadings::HoldsAsking(readings)) {
    keep.swap(held);
    for (const Owed& o : owed)
      if (!o.marker && o.seq >= windowBegan) keep.push_back(o);
  }
  Forget();
  held.swap(keep);
  for (const Owed& message : held) callerLines += static_cast<std::size_t>(message.lines);
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
