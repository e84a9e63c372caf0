#include "driver/io/VisaInstrumentIo.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/detail/LargeBlocks.h"
#include "driver/io/detail/MessageSplit.h"
#include "driver/io/internal/StepTracker.h"
#include "logging/ILogger.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

using namespace Morvane::Visa;

namespace {

constexpr const char* kOpenResourceManagerFailed = "Failed to open Resource manager";
constexpr const char* kCloseResourceManagerFailed = "Failed to close Resource manager.";
constexpr const char* kAsrlNotSupported = "VISA ASRL connection is not supported.";
constexpr const char* kSrqNotSupported = "SRQ event is not supported for non-488.2 I/O protocols.";
constexpr const char* kSafePollNotSupported =
    "Out of band (safe) serial poll is not supported for non-488.2 I/O protocols.";
constexpr const char* kNullInstance = "'instance' for registering SRQ event is null.";
constexpr const char* kNullHandler = "'handler' for registering SRQ event is null.";
constexpr const char* kBadInitialBufferSize = "'initialBufferSize' to hold the read bytes must be greater than 0.";
constexpr const char* kTooManyIdentityQueries =
    "Too many identity queries whose answers have not been read. Read them, or clear the I/O, first.";

constexpr const char* kVisaNotDetected = "VISA is not detected. Please install VISA first.";

constexpr std::size_t kResourceClassBufferSize = 1024;
constexpr std::size_t kStatusDescriptionSize = 256;
constexpr std::size_t kFirstGrowStep = 32 * 1024;
constexpr std::size_t kLargestGrowStep = 1024 * 1024;
constexpr uint8_t kNewline = 0x0A;

// Names of VI_ATTR_INTF_TYPE codes, indexed by code; other codes have no name.
constexpr const char* kInterfaceTypeNames[] = {"", "GPIB", "VXI", "GPIB_VXI", "ASRL", "PXI", "TCPIP", "USB"};

// The I/O objects that may receive service requests, by the number VISA hands back to the
// callback. Never destroyed: VISA's thread may still look an object up while the process exits.
struct LiveIos {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::weak_ptr<VisaInstrumentIo>> ios;
  std::uintptr_t next = 1;
};

LiveIos& Live() {
  static auto* live = new LiveIos;
  return *live;
}

std::uintptr_t RegisterLive(std::weak_ptr<VisaInstrumentIo> io) {
  auto& live = Live();
  const std::lock_guard guard(live.mutex);
  const std::uintptr_t cookie = live.next++;
  live.ios.emplace(cookie, std::move(io));
  return cookie;
}

void UnregisterLive(std::uintptr_t cookie) noexcept {
  auto& live = Live();
  const std::lock_guard guard(live.mutex);
  live.ios.erase(cookie);
}

std::shared_ptr<VisaInstrumentIo> FindLive(std::uintptr_t cookie) {
  auto& live = Live();
  const std::lock_guard guard(live.mutex);
  const auto found = live.ios.find(cookie);
  return found == live.ios.end() ? nullptr : found->second.lock();
}

ViAddr CookieAddress(std::uintptr_t cookie) { return reinterpret_cast<ViAddr>(cookie); }

// How many of VISA's service-request callbacks this thread is inside: the library's code is then
// on this thread's stack, and an I/O released here must not unload it.
thread_local int deliveringDepth = 0;

// The service-request deliveries running in the process, by thread and I/O, and the threads that
// wait for an I/O's deliveries to end (withdrawing one of its entries). One lock for all I/Os:
// a wait may depend on deliveries of other I/Os, and all of it is brief bookkeeping. Never
// destroyed: VISA's threads may still deliver while the process exits.
struct Deliveries {
  using Record = std::pair<std::thread::id, const void*>;  // (thread, I/O)
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<Record> running;  // one record per delivery under way
  std::vector<Record> waiting;  // a thread and the I/O whose deliveries it waits for

  // Whether `self`, waiting for the deliveries of `io`, would wait for itself: one of them runs
  // on `self` (a subscriber withdrawing its own session), or on a thread that already waits,
  // directly or through further waiting threads, for a delivery that runs on `self` (two
  // subscribers releasing each other's driver at once). Called under the mutex.
  bool WouldWaitForItself(std::thread::id self, const void* io) const {
    std::vector<const void*> pending{io};
    std::vector<const void*> seen;
    while (!pending.empty()) {
      const void* current = pending.back();
      pending.pop_back();
      if (std::find(seen.begin(), seen.end(), current) != seen.end()) continue;
      seen.push_back(current);
      for (const auto& [thread, delivered] : running) {
        if (delivered != current) continue;
        if (thread == self) return true;
        for (const auto& [waiter, awaited] : waiting)
          if (waiter == thread) pending.push_back(awaited);
      }
    }
    return false;
  }
};

Deliveries& RunningDeliveries() {
  static auto* deliveries = new Deliveries;
  return *deliveries;
}

// After a failed read, input still arriving is dropped until a read waits this long in vain.
constexpr ViUInt32 kQuietMs = 10;

// What a search for the step may take when the session's time-out is 0: a new session's time-out.
constexpr ViUInt32 kSearchTimeoutAtZeroMs = 2000;

}  // namespace

VisaInstrumentIo::VisaInstrumentIo(const std::string& name, std::shared_ptr<VisaLoader> visaLoader,
                                   std::shared_ptr<Quenly::ILogger> traceLogger)
    : loader(std::move(visaLoader)),
      logger(std::move(traceLogger)),
      tracker(std::make_unique<StepTracker>()),
      resourceName(name) {
  ViSession manager = 0;
  if (loader->viOpenDefaultRM(&manager) < 0) Fail(kOpenResourceManagerFailed);
  resourceManager = manager;
  try {
    Open();
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

VisaInstrumentIo::~VisaInstrumentIo() {
  if (srqCookie != 0) UnregisterLive(srqCookie);
  CloseQuietly();
  // A handler released the last reference: the callback still returns into the library.
  if (deliveringDepth > 0) loader->KeepLoaded();
}

void VisaInstrumentIo::Open() {
  ViSession session = 0;
  CheckStatus(loader->viOpen(resourceManager, resourceName.c_str(), VI_NO_LOCK, VI_TMO_IMMEDIATE, &session));
  instrumentSession = session;
  isOpen = true;
  char resourceClassText[kResourceClassBufferSize] = {};
  CheckStatus(loader->viGetAttribute(instrumentSession, VI_ATTR_RSRC_CLASS, resourceClassText));
  resourceClass.assign(resourceClassText, strnlen(resourceClassText, sizeof resourceClassText));
  interfaceType = GetInterfaceTypeName();
  if (interfaceType == "ASRL") {
    LogError(kAsrlNotSupported);
    Close();
    throw std::runtime_error(kAsrlNotSupported);
  }
  // Raw sockets have no end-of-message signal: reads end at the newline instead.
  if (resourceClass == "SOCKET") SetTermCharEnabled(true);
}

void VisaInstrumentIo::CloseQuietly() noexcept {
  if (closed) return;
  closed = true;
  try {
    if (isOpen) loader->viClose(instrumentSession);
    if (resourceManager != 0) loader->viClose(resourceManager);
  } catch (...) {  // nothing may leave a destructor; the statuses are ignored anyway
  }
}

ViSession VisaInstrumentIo::Session() {
  if (closed) CheckStatus(VI_ERROR_INV_OBJECT);
  return instrumentSession;
}

void VisaInstrumentIo::LogError(const std::string& text) {
  if (logger) logger->Log(Quenly::LogLevel::Error, text);
}

void VisaInstrumentIo::Fail(const std::string& text) {
  LogError(text);
  throw std::runtime_error(text);
}

void VisaInstrumentIo::CheckStatus(ViStatus status) {
  if (status >= VI_SUCCESS) return;  // warnings and completion codes are successes
  char description[kStatusDescriptionSize] = {};
  loader->viStatusDesc(instrumentSession, status, description);
  Fail(std::string(description, strnlen(description, sizeof description)));
}

void VisaInstrumentIo::RefuseWithoutIeee4882(const char* text) {
  if (!IsIeee4882Protocol()) Fail(text);
}

std::string VisaInstrumentIo::GetInterfaceTypeName() {
  ViUInt16 type = 0;
  CheckStatus(loader->viGetAttribute(instrumentSession, VI_ATTR_INTF_TYPE, &type));
  return type < std::size(kInterfaceTypeNames) ? kInterfaceTypeNames[type] : "";
}

void VisaInstrumentIo::SetTermCharEnabled(bool enabled) {
  CheckStatus(loader->viSetAttribute(Session(), VI_ATTR_TERMCHAR_EN, enabled ? VI_TRUE : VI_FALSE));
}

ResourceInfo VisaInstrumentIo::GetResourceInfo() { return {resourceName, resourceClass, interfaceType}; }

void VisaInstrumentIo::SetTimeout(int timeoutMs) {
  CheckStatus(loader->viSetAttribute(Session(), VI_ATTR_TMO_VALUE, static_cast<ViUInt32>(timeoutMs)));
}

int VisaInstrumentIo::GetTimeout() {
  ViUInt32 timeoutMs = 0;
  CheckStatus(loader->viGetAttribute(Session(), VI_ATTR_TMO_VALUE, &timeoutMs));
  return static_cast<int>(timeoutMs);
}

// --- Reading ---------------------------------------------------------------------------------

// The copies handed out are advised for huge pages when large, before they are written.
std::string VisaInstrumentIo::ReadString() {
  std::size_t length = ReadResponse(kDefaultReadBufferSize);
  std::string text;
  Lumo::Internal::reserveAdvised(text, length);
  text.assign(BufferText(length));
  return text;
}

std::vector<uint8_t> VisaInstrumentIo::ReadBytes(int initialBufferSize) {
  std::size_t length = ReadResponse(initialBufferSize);
  std::vector<uint8_t> bytes;
  Lumo::Internal::reserveAdvised(bytes, length);
  bytes.assign(readBuffer.begin(), readBuffer.begin() + static_cast<std::ptrdiff_t>(length));
  return bytes;
}

std::vector<uint8_t> VisaInstrumentIo::ReadBytes() { return ReadBytes(kDefaultReadBufferSize); }

// One viRead of at most count bytes (as many as VISA's count can say); `got` is what VISA reports
// it transferred, never more than was asked for, also when the read fails.
ViStatus VisaInstrumentIo::ReadChunk(uint8_t* into, std::size_t count, ViUInt32& got) {
  got = 0;
  const auto request = static_cast<ViUInt32>(std::min<std::size_t>(count, UINT32_MAX));
  const ViStatus status = loader->viRead(Session(), into, request, &got);
  got = std::min(got, request);
  return status;
}

int VisaInstrumentIo::ReadRaw(uint8_t* buffer, int offset, std::size_t count) {
  ViUInt32 got = 0;
  CheckStatus(ReadChunk(buffer + offset, count, got));
  return static_cast<int>(got);
}

// VISA reports the bytes it transferred also when the read fails (a time-out part-way through a
// response): they are kept, so that a later read can go on where this one stopped.
void VisaInstrumentIo::ReadInto(std::size_t& total, std::size_t count) {
  ViUInt32 got = 0;
  const ViStatus status = ReadChunk(readBuffer.data() + total, count, got);
  total += got;
  CheckStatus(status);
}

// Grown, never replaced: the front may hold a response whose read failed part-way.
void VisaInstrumentIo::EnsureReadBuffer(std::size_t size) {
  if (readBuffer.size() < size) readBuffer.resize(size, 0);
}

// Reads one response into readBuffer and returns its length without the final newline. A response
// ends only at a newline that ends a read and lies outside every definite-length block.
std::size_t VisaInstrumentIo::ReadResponse(int initialBufferSize) {
  if (initialBufferSize < 1) {
    LogError(kBadInitialBufferSize);
    throw std::invalid_argument(kBadInitialBufferSize);
  }
  EnsureReadBuffer(static_cast<std::size_t>(initialBufferSize));
  auto read = [this](std::size_t& total, std::size_t count) { ReadInto(total, count); };
  return ReadOneResponse(read, false);
}

// A read that fails leaves the session out of step. The bytes it got stay for the next read to go
// on with, unless this was a search's read that had gone on with them already: a response
// whose rest does not come within a whole search may never come (a block claiming more than it
// holds), and the stream is then read on as if at a response boundary. The tracker counts the
// dropped response as what it began as, and keeps its rest, should it come, from answering what
// was written after it began.
template <class Read>
std::size_t VisaInstrumentIo::ReadOneResponse(Read&& read, bool inSearch) {
  const bool resumed = kept.has_value();
  ResponseRead response = resumed ? *kept : ResponseRead{0, 0, tracker->BeginResponse()};
  kept.reset();
  try {
    const std::size_t length = ReadWholeResponse(response, read);
    if (tracker->Owes()) [[unlikely]]
      tracker->Answered(BufferText(length), response.began);
    return length;
  } catch (...) {
    outOfStep = true;
    if (response.total > 0) {
      if (inSearch && resumed) {
        tracker->Dropped(BufferText(response.total), response.began);
      } else {
        kept = response;
      }
    }
    throw;
  }
}

template <class Read>
std::size_t VisaInstrumentIo::ReadWholeResponse(ResponseRead& response, Read& read) {
  std::size_t& total = response.total;
  std::size_t step = 0;
  for (;;) {
    if (total == readBuffer.size()) GrowReadBuffer(step);
    const std::size_t before = total;
    do {
      read(total, readBuffer.size() - total);
    } while (total == before);  // an empty read is retried
    if (readBuffer[total - 1] != kNewline) continue;
    std::int64_t blockEnd = -1;
    if (!IsBlockPending(readBuffer, response.searchStart, total, blockEnd)) return total - 1;
    ReadBlockData(total, static_cast<std::size_t>(blockEnd), step, read);
    // Only past a whole block: a read that failed inside it goes on by finding its header again.
    response.searchStart = static_cast<std::size_t>(blockEnd);
  }
}

// Reads the rest of a block whose data held the newline that ended the last read, with exactly the
// bytes that remain. The buffer grows as the data arrives, never by what the header claims, so a
// header announcing a gigabyte costs memory only for bytes actually received.
template <class Read>
void VisaInstrumentIo::ReadBlockData(std::size_t& total, std::size_t blockEnd, std::size_t& step, Read& read) {
  const bool switchTermChar = !IsIeee4882Protocol();
  if (switchTermChar) SetTermCharEnabled(false);
  try {
    while (total < blockEnd) {
      if (total == readBuffer.size()) GrowReadBuffer(step);
      read(total, std::min(readBuffer.size(), blockEnd) - total);
    }
  } catch (...) {
    // A failed block read must not leave later responses without their termination character.
    if (switchTermChar) {
      try {
        SetTermCharEnabled(true);
      } catch (...) {  // the first failure is the one to report
      }
    }
    throw;
  }
  if (switchTermChar) SetTermCharEnabled(true);
}

// Steps of 32 KiB, doubling up to 1 MiB, counted afresh in each read.
void VisaInstrumentIo::GrowReadBuffer(std::size_t& step) {
  step = step == 0 ? kFirstGrowStep : std::min(step * 2, kLargestGrowStep);
  Lumo::Internal::reserveAdvised(readBuffer, readBuffer.size() + step);
  readBuffer.resize(readBuffer.size() + step, 0);
}

// Whether the newline ending data[0, end) lies inside a definite-length block. The data from
// searchStart is read from the front, as the instrument wrote it. Strings and blocks start
// response data elements (the first byte, or the byte after "," or ";"): there a double quote
// starts a string that is skipped whole, and a "#" that starts a whole header ("#", a digit 1-9,
// that many decimal digits) a block whose data is skipped whole, so a quote or "#" inside either
// means nothing. Any other "#" or quote ("#H1F", "#0", "71422B#250", a quote in text) is
// ordinary text. blockEnd is the index just past the data of the last block found (the pending
// one when true), else -1.
bool VisaInstrumentIo::IsBlockPending(const std::vector<uint8_t>& data, std::size_t searchStart, std::size_t end,
                                      std::int64_t& blockEnd) {
  blockEnd = -1;
  const std::string_view text(reinterpret_cast<const char*>(data.data()), std::min(end, data.size()));
  std::size_t at = searchStart;
  while (at < text.size()) {
    const std::size_t special = text.find_first_of("#\"", at);
    if (special == std::string_view::npos) return false;
    if (!detail::startsResponseElement(text, special)) {
      at = special + 1;
      continue;
    }
    if (text[special] == '"') {  // a string: skipped to its closing quote
      at = detail::quotedStringEnd(text, special);
      if (at == std::string_view::npos) return false;
      continue;
    }
    std::size_t dataStart = 0;
    std::size_t count = 0;
    if (!detail::definiteBlockHeader(text, special, dataStart, count)) {
      at = special + 1;
      continue;
    }
    const std::size_t dataEnd = dataStart + count;
    blockEnd = static_cast<std::int64_t>(dataEnd);
    if (text.size() <= dataEnd) return true;
    at = dataEnd;
  }
  return false;
}

// --- Writing and control ---------------------------------------------------------------------

void VisaInstrumentIo::WriteString(const std::string& text) {
  WriteWithNewline(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void VisaInstrumentIo::WriteBytes(const std::vector<uint8_t>& data) { WriteWithNewline(data.data(), data.size()); }

void VisaInstrumentIo::WriteDirectString(const std::string& text) {
  WriteWithNewline(reinterpret_cast<const uint8_t*>(text.data()), text.size(), true);
}

void VisaInstrumentIo::WriteDirectBytes(const std::vector<uint8_t>& data) {
  WriteWithNewline(data.data(), data.size(), true);
}

// The command and its newline go out in one viWrite: an instrument that sees the end of each
// write would end the message at the end of the first of two. Empty data writes nothing at all.
void VisaInstrumentIo::WriteAndTakeString(std::string& text) {
  if (text.empty()) return;
  if (text.size() == text.capacity()) {
    WriteWithNewline(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return;
  }
  text.push_back(static_cast<char>(kNewline));  // within the capacity: nothing is moved
  struct DropNewline {
    std::string& text;
    ~DropNewline() { text.pop_back(); }
  } dropNewline{text};
  WriteMessage(text.data(), text.size());
}

// A copy of the data with the newline, made in one allocation of its exact size.
void VisaInstrumentIo::WriteWithNewline(const uint8_t* data, std::size_t size, bool direct) {
  if (size == 0) return;
  std::vector<uint8_t> message;
  Lumo::Internal::reserveAdvised(message, size + 1);
  message.assign(data, data + size);
  message.push_back(kNewline);
  WriteMessage(message.data(), message.size(), direct);
}

// Every write of a command ends here, so the step is found before any of them goes out (but the
// application's first direct write after it cleared the I/O of a raw socket, while a string or
// block its writes left open may still swallow a marker). What it owes
// is read once it has gone out, while the instrument reads it; only a write that could take the
// caller's unread identity queries past their bound is read first, and refused unsent if it does.
void VisaInstrumentIo::WriteMessage(const void* message, std::size_t size, bool direct) {
  if (outOfStep) [[unlikely]] {
    if (direct && directUnsearched && !tracker->AtRest()) {
      DropArrived();
      directUnsearched = false;
    } else {
      Resynchronise();
    }
  }
  std::optional<StepTracker::Reading> early;
  if (tracker->MayPassRoom(message, size)) [[unlikely]] {
    early = tracker->Read(message, size, tracker->Room());
    if (early->over) Fail(kTooManyIdentityQueries);
  }
  ViUInt32 written = 0;
  directUnsearched = false;  // once anything has gone out, its answer may be owed: writes search first
  CheckStatus(loader->viWrite(Session(), static_cast<ViConstBuf>(message), static_cast<ViUInt32>(size), &written));
  tracker->Wrote(early ? *early : tracker->Read(message, size));
}

// On a raw socket that knows its identity, a device clear cannot reach the instrument and would
// only drop bytes VISA holds, cutting a stale answer at an unknown place: the next command finds
// the step instead. A response kept from a failed read is dropped here (counted as what it began
// as), so that one whose rest never comes cannot hold that command up: it reads on as if at a
// response boundary. On an IEEE 488.2 connection the clear also empties the instrument's output
// queue, so nothing stale is owed any more.
void VisaInstrumentIo::Clear() {
  if (kept) tracker->Dropped(BufferText(kept->total), kept->began);
  kept.reset();
  if (tracker->KnowsIdentity()) {
    Session();  // a closed session fails here as every other call does
    outOfStep = true;
    return;
  }
  CheckStatus(loader->viClear(Session()));
  tracker->Forget();
}

// The caller says that the instrument has nothing more to send. On a raw socket that knows its
// identity, what is owed is given up and the next command first drops whatever has arrived, then
// finds the step as a new session would. This is how a session recovers from an answer the
// instrument never gives (on an instrument that answers line by line, nothing else tells a lost
// identity line from a late one).
void VisaInstrumentIo::ClearIdle() {
  if (!tracker->KnowsIdentity()) {
    Clear();
    return;
  }
  Session();
  kept.reset();
  tracker->GiveUp();
  dropArrivedFirst = true;
  directUnsearched = true;
  outOfStep = true;
}

// Only a raw socket finds its step by a search: elsewhere a device clear does.
void VisaInstrumentIo::SetIdentityResponse(const std::string& response) {
  if (!IsIeee4882Protocol()) tracker->SetIdentity(response);
}

void VisaInstrumentIo::MarkOutOfStep() { outOfStep = true; }

// The time a resynchronisation may take: the session's time-out for the whole of it, or
// `zeroMs` when that is 0 (never wait). Before each read the session's time-out is set to what is
// left (at most `cap`), so that neither a slow sender nor a string of reads outlasts it; the first
// read may take place however little is left.
class VisaInstrumentIo::ResyncClock {
 public:
  ResyncClock(VisaInstrumentIo& io, ViSession session, ViUInt32 zeroMs = 0) : io(io), session(session) {
    io.CheckStatus(io.loader->viGetAttribute(session, VI_ATTR_TMO_VALUE, &timeoutMs));
    current = timeoutMs;
    budgetMs = timeoutMs == 0 ? zeroMs : timeoutMs;
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
  }

  // Sets the time-out for the next read; VISA's time-out error when the time is up.
  void BeforeRead(ViUInt32 cap = VI_TMO_INFINITE) {
    ViUInt32 wanted = budgetMs;
    if (budgetMs != VI_TMO_INFINITE) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 && reads > 0) io.CheckStatus(VI_ERROR_TMO);
      wanted = static_cast<ViUInt32>(std::max<std::int64_t>(left.count(), 0));
    }
    wanted = std::min(wanted, cap);
    ++reads;
    if (wanted != current) Set(wanted);
  }

  // Puts the session's own time-out back (failures are the caller's to report or not).
  void Restore() {
    if (current != timeoutMs) Set(timeoutMs);
  }

 private:
  void Set(ViUInt32 value) {
    io.CheckStatus(io.loader->viSetAttribute(session, VI_ATTR_TMO_VALUE, value));
    current = value;
  }

  VisaInstrumentIo& io;
  ViSession session;
  ViUInt32 timeoutMs = 0;  // the session's own
  ViUInt32 budgetMs = 0;   // the whole resynchronisation's
  ViUInt32 current = 0;
  std::chrono::steady_clock::time_point deadline;
  int reads = 0;
};

// A failed read gave up on an answer that may still come; read by the next query, it would
// answer that query, and every later query the one before. So before the next command: on a
// raw socket that knows its identity the step is found (FindStep); elsewhere the device is
// cleared, which on an IEEE 488.2 connection also empties the instrument's output queue, and
// whatever still arrives is dropped. Nothing is retried: when the time is up the command fails
// with VISA's time-out description, the session stays out of step and the next command tries
// again.
void VisaInstrumentIo::Resynchronise() {
  const ViSession session = Session();
  const bool findStep = tracker->KnowsIdentity();
  if (!findStep) Clear();
  // A search needs a round trip, which a time-out of 0 (never wait) would never allow: it then
  // may take as long as a new session's time-out.
  ResyncClock clock(*this, session, findStep ? kSearchTimeoutAtZeroMs : 0);
  try {
    if (findStep) {
      if (dropArrivedFirst) DiscardPendingInput(clock);
      dropArrivedFirst = false;
      FindStep(clock);
    } else {
      DiscardPendingInput(clock);
    }
  } catch (...) {
    try {
      clock.Restore();
    } catch (...) {  // the first failure is the one to report
    }
    throw;
  }
  clock.Restore();
  outOfStep = false;
  directUnsearched = false;
}

// The application's first direct write after it cleared the I/O goes out without a search while
// a string or block it left open could swallow the search's marker for good (so that the write
// can close it): only what has arrived is dropped first. The session stays out of step, and its
// next command finds the step.
void VisaInstrumentIo::DropArrived() {
  if (!dropArrivedFirst) return;
  ResyncClock clock(*this, Session(), kSearchTimeoutAtZeroMs);
  try {
    DiscardPendingInput(clock);
  } catch (...) {
    try {
      clock.Restore();
    } catch (...) {  // the first failure is the one to report
    }
    throw;
  }
  clock.Restore();
  dropArrivedFirst = false;
}

// Sends a step marker, unless as many as there are kinds are unanswered already, and reads whole
// responses, a block's data skipped whole, until everything owed has been answered, the marker
// included (StepTracker): then nothing stale is left.
void VisaInstrumentIo::FindStep(ResyncClock& clock) {
  if (const std::string marker = tracker->BeginSearch(); !marker.empty()) {
    ViUInt32 written = 0;
    directUnsearched = false;
    CheckStatus(loader->viWrite(Session(), reinterpret_cast<ViConstBuf>(marker.data()),
                                static_cast<ViUInt32>(marker.size()), &written));
    tracker->MarkerSent();
  }
  EnsureReadBuffer(kDefaultReadBufferSize);
  auto read = [&](std::size_t& total, std::size_t count) {
    clock.BeforeRead();
    ReadInto(total, count);
  };
  while (!tracker->Found()) ReadOneResponse(read, true);
}

// Reads and drops whatever arrives until a read waits kQuietMs in vain (VISA's time-out without
// a byte; any other failure is the next write's to report). Input still arriving when the time
// is up fails.
void VisaInstrumentIo::DiscardPendingInput(ResyncClock& clock) {
  EnsureReadBuffer(kDefaultReadBufferSize);
  for (;;) {
    clock.BeforeRead(kQuietMs);
    ViUInt32 got = 0;
    const ViStatus status = ReadChunk(readBuffer.data(), readBuffer.size(), got);
    if (status < VI_SUCCESS && (status != VI_ERROR_TMO || got == 0)) return;
  }
}

void VisaInstrumentIo::Close() {
  if (closed) CheckStatus(VI_ERROR_INV_OBJECT);
  closed = true;
  // Both handles are released even when the first close fails: neither is used again.
  ViStatus instrumentStatus = loader->viClose(instrumentSession);
  ViStatus managerStatus = loader->viClose(resourceManager);
  CheckStatus(instrumentStatus);
  if (managerStatus < VI_SUCCESS) Fail(kCloseResourceManagerFailed);
}

bool VisaInstrumentIo::IsIeee4882Protocol() { return resourceClass != "SOCKET" && interfaceType != "ASRL"; }

uint32_t VisaInstrumentIo::GetSessionHandle() { return instrumentSession; }

bool VisaInstrumentIo::IsOpen() { return isOpen; }

// --- Service requests ------------------------------------------------------------------------

void VisaInstrumentIo::EnableSrqEvent() {
  RefuseWithoutIeee4882(kSrqNotSupported);
  CheckStatus(loader->viEnableEvent(Session(), VI_EVENT_SERVICE_REQ, VI_HNDLR, 0));
  srqEnabled = true;
}

void VisaInstrumentIo::DisableSrqEvent() {
  RefuseWithoutIeee4882(kSrqNotSupported);
  CheckStatus(loader->viDisableEvent(Session(), VI_EVENT_SERVICE_REQ, VI_HNDLR));
  srqEnabled = false;
}

bool VisaInstrumentIo::IsSrqEventEnabled() { return srqEnabled; }

int VisaInstrumentIo::ReadStatusByte() {
  ViUInt16 statusByte = 0;
  CheckStatus(loader->viReadSTB(Session(), &statusByte));
  return statusByte;
}

int VisaInstrumentIo::SafeReadStatusByte() {
  RefuseWithoutIeee4882(kSafePollNotSupported);
  return ReadStatusByte();
}

void VisaInstrumentIo::InstallSrqHandler(std::shared_ptr<void> instance, SrqHandler handler) {
  RefuseWithoutIeee4882(kSrqNotSupported);
  if (instance == nullptr) Fail(kNullInstance);
  if (handler == nullptr) Fail(kNullHandler);
  std::uintptr_t cookie = 0;
  {
    const std::lock_guard lock(srqMutex);
    if (srqCookie == 0) srqCookie = RegisterLive(weak_from_this());
    cookie = srqCookie;
    const bool first = srqRegistry.empty();
    void* key = instance.get();
    srqRegistry[key].push_back(std::make_shared<SrqEntry>(SrqEntry{std::move(instance), handler}));
    if (!first) return;
  }
  try {
    CheckStatus(loader->viInstallHandler(Session(), VI_EVENT_SERVICE_REQ, &VisaEventHandler, CookieAddress(cookie)));
    const std::lock_guard lock(srqMutex);
    installedHandler = &VisaEventHandler;
  } catch (...) {
    const std::lock_guard lock(srqMutex);
    srqRegistry.clear();  // VISA has no handler: registrations would wait for requests that never come
    throw;
  }
}

void VisaInstrumentIo::UninstallSrqHandler(void* instance, SrqHandler handler) {
  RefuseWithoutIeee4882(kSrqNotSupported);
  std::unique_lock lock(srqMutex);
  auto entry = srqRegistry.find(instance);
  if (entry == srqRegistry.end()) return;
  auto& entries = entry->second;
  auto match = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->handler == handler; });
  if (match == entries.end()) return;
  const std::shared_ptr<SrqEntry> withdrawn = *match;
  entries.erase(match);
  if (entries.empty()) srqRegistry.erase(entry);
  lock.unlock();
  Withdraw(*withdrawn);
  lock.lock();
  // Only the registration that empties the registry gives the handler back to VISA.
  if (!srqRegistry.empty() || installedHandler == nullptr) return;
  const ViHndlr installed = installedHandler;
  const std::uintptr_t cookie = srqCookie;
  lock.unlock();
  CheckStatus(loader->viUninstallHandler(Session(), VI_EVENT_SERVICE_REQ, installed, CookieAddress(cookie)));
  lock.lock();
  installedHandler = nullptr;
}

// Runs on VISA's callback thread. Nothing may unwind into the C library: every failure (the serial
// poll, a subscriber) is logged and the event still counts as handled. A number that names no
// live I/O (withdrawn, destroyed) calls nothing.
ViStatus VisaInstrumentIo::VisaEventHandler(ViSession, ViEventType eventType, ViEvent, ViAddr userHandle) noexcept {
  if (eventType != VI_EVENT_SERVICE_REQ) return VI_SUCCESS;
  ++deliveringDepth;
  try {
    // Held until the delivery has unwound: a handler may drop every other reference.
    if (auto self = FindLive(reinterpret_cast<std::uintptr_t>(userHandle))) {
      try {
        self->DispatchServiceRequest();
      } catch (const std::exception& e) {
        self->LogError(std::string("Service request handling failed: ") + e.what());
      } catch (...) {
        self->LogError("Service request handling failed.");
      }
    }
  } catch (...) {  // a failed log line: nothing more to do
  }
  --deliveringDepth;
  return VI_SUCCESS;
}

// No delivery calls the entry once this returns, except one that runs on this thread or that
// this thread's wait would never let end (see Deliveries::WouldWaitForItself).
void VisaInstrumentIo::Withdraw(SrqEntry& entry) {
  auto& deliveries = RunningDeliveries();
  std::unique_lock lock(deliveries.mutex);
  entry.withdrawn = true;
  const auto self = std::this_thread::get_id();
  if (entry.running == 0 || deliveries.WouldWaitForItself(self, this)) return;
  deliveries.waiting.emplace_back(self, this);
  deliveries.ended.wait(lock, [&] { return entry.running == 0; });
  deliveries.waiting.erase(std::find(deliveries.waiting.begin(), deliveries.waiting.end(),
                                     Deliveries::Record(self, this)));
}

// The entries are counted under the registry's lock, so a withdrawal either sees the count or
// keeps the entry from the delivery.
VisaInstrumentIo::SrqEntries VisaInstrumentIo::BeginDelivery() {
  SrqEntries entries;
  const std::lock_guard registryLock(srqMutex);
  for (const auto& [instance, registered] : srqRegistry) entries.insert(entries.end(), registered.begin(), registered.end());
  auto& deliveries = RunningDeliveries();
  const std::lock_guard lock(deliveries.mutex);
  deliveries.running.emplace_back(std::this_thread::get_id(), this);
  for (const auto& entry : entries) ++entry->running;
  return entries;
}

void VisaInstrumentIo::EndDelivery(const SrqEntries& entries) noexcept {
  auto& deliveries = RunningDeliveries();
  {
    const std::lock_guard lock(deliveries.mutex);
    for (const auto& entry : entries) --entry->running;
    auto& running = deliveries.running;
    running.erase(std::find(running.begin(), running.end(), Deliveries::Record(std::this_thread::get_id(), this)));
  }
  deliveries.ended.notify_all();
}

bool VisaInstrumentIo::IsWithdrawn(const SrqEntry& entry) {
  const std::lock_guard lock(RunningDeliveries().mutex);
  return entry.withdrawn;
}

// One serial poll (which also clears the request), then every handler of every instance, in the
// order of the instances' addresses and of registration. After Close nothing is polled or called;
// an entry withdrawn meanwhile is skipped.
void VisaInstrumentIo::DispatchServiceRequest() {
  if (closed) return;
  const SrqEntries entries = BeginDelivery();
  struct Running {
    VisaInstrumentIo& io;
    const SrqEntries& entries;
    ~Running() { io.EndDelivery(entries); }
  } running{*this, entries};
  const int statusByte = ReadStatusByte();
  for (const auto& entry : entries) {
    if (!IsWithdrawn(*entry)) entry->handler(entry->instance.get(), statusByte);
  }
}

std::shared_ptr<IScpiIo> CreateVisaInstrumentIo(const std::string& resourceName,
                                                const std::shared_ptr<Quenly::ILogger>& logger) {
  auto loader = std::make_shared<VisaLoader>();
  if (!loader->IsLoaded()) {
    if (logger) logger->Log(Quenly::LogLevel::Error, kVisaNotDetected);
    throw std::runtime_error(kVisaNotDetected);
  }
  loader->Load();
  return std::make_shared<VisaInstrumentIo>(resourceName, std::move(loader), logger);
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
