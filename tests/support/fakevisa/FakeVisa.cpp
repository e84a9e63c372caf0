// The test VISA library: the fifteen functions with the published signatures, status codes,
// attributes and events, over real TCP for SOCKET resources and over a scripted instrument for the
// rest. Built with FAKEVISA_WITHOUT_VIFLUSH it lacks viFlush, as a library the driver must refuse.

#include "tests/support/fakevisa/FakeVisa.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

using namespace Morvane::Visa;

#define FAKEVISA_DECLARE(use, name, parameters, arguments) extern "C" FAKEVISA_API ViStatus name parameters;
ORVIX_VISA_FUNCTIONS(FAKEVISA_DECLARE)
#undef FAKEVISA_DECLARE

namespace {

enum class Kind { ResourceManager, Socket, Scripted };

struct Session {
  Kind kind = Kind::ResourceManager;
  ViSession owner = 0;  // the resource manager of an instrument session
  std::string resourceClass;
  ViUInt16 interfaceType = 0;
  std::atomic<ViUInt32> timeoutMs = 2000;  // read by viRead without the library lock
  bool termCharEnabled = false;
  ViByte termChar = '\n';
  bool srqHandlersEnabled = false;
  std::vector<std::pair<ViHndlr, ViAddr>> srqHandlers;
  ViUInt16 statusByte = 0;

  // SOCKET: the connection and the bytes received but not yet read. `io` serialises the I/O of
  // one session without holding the library lock while it waits on the network.
  int fd = -1;
  std::mutex io;
  std::vector<char> received;
  std::size_t receivedBegin = 0;
  std::size_t receivedEnd = 0;

  ~Session() {
    if (fd >= 0) ::close(fd);
  }
};

// A part of an answer of the timed instrument, in the instrument's output.
struct Arrival {
  std::uint64_t at = 0;
  std::string bytes;
  bool endsMessage = false;
};

// The timed instrument's output: parts in order of arrival, the front one possibly read in part.
struct TimedOutput {
  Morvane::Test::FakeVisa::TimedResponder responder;
  std::uint64_t now = 0;
  std::uint64_t lastArrival = 0;
  std::uint64_t finishedMessages = 0;
  std::uint64_t bytesRead = 0;
  std::deque<Arrival> parts;
  std::size_t frontRead = 0;  // bytes of the front part already read
  bool insideMessage = false;  // the last part dropped did not end its message

  // Drops the front part (or what is left of it).
  void PopFront() {
    insideMessage = !parts.front().endsMessage;
    if (parts.front().endsMessage) ++finishedMessages;
    parts.pop_front();
    frontRead = 0;
  }
};

struct State {
  std::mutex lock;
  std::map<ViSession, std::shared_ptr<Session>> sessions;
  ViSession nextHandle = 0x100;  // never reused, so a second close of a handle is always seen
  ViSession lastInstrument = 0;
  std::optional<std::pair<std::string, ViUInt16>> scriptedResource;
  std::deque<std::string> chunks;
  std::optional<TimedOutput> timed;  // set: the scripted instrument is the timed one
  std::vector<std::string> written;
  std::vector<ViUInt32> readRequests;
  std::vector<ViSession> closeCalls;
  // Looked up by the caller's C string without building a std::string: cheap on every call.
  std::map<std::string, int, std::less<>> callCounts;
  std::map<std::string, std::pair<int, ViStatus>, std::less<>> failures;  // calls to skip, then the status
};

State& state() {
  static State instance;
  return instance;
}

// Counts the call and hands back an injected failure, if one is waiting for this function.
std::optional<ViStatus> enter(const char* function) {
  State& s = state();
  std::lock_guard guard(s.lock);
  auto count = s.callCounts.find(std::string_view(function));
  if (count == s.callCounts.end()) count = s.callCounts.emplace(function, 0).first;
  ++count->second;
  if (s.failures.empty()) return std::nullopt;
  auto failure = s.failures.find(std::string_view(function));
  if (failure == s.failures.end() || failure->second.first-- > 0) return std::nullopt;
  ViStatus status = failure->second.second;
  s.failures.erase(failure);
  return status;
}

std::shared_ptr<Session> find(ViSession handle) {
  State& s = state();
  std::lock_guard guard(s.lock);
  auto it = s.sessions.find(handle);
  return it == s.sessions.end() ? nullptr : it->second;
}

ViSession add(std::shared_ptr<Session> session) {
  State& s = state();
  std::lock_guard guard(s.lock);
  ViSession handle = s.nextHandle++;
  s.sessions[handle] = std::move(session);
  return handle;
}

std::vector<std::string> splitResource(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = name.find("::", start)) != std::string::npos; start = at + 2)
    parts.push_back(name.substr(start, at - start));
  parts.push_back(name.substr(start));
  for (auto& part : parts)
    std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::toupper(c); });
  return parts;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Interface type named by the first part of a resource name; 0 when it names none.
ViUInt16 interfaceOf(const std::string& first) {
  static const std::pair<const char*, ViUInt16> prefixes[] = {
      {"GPIB-VXI", VI_INTF_GPIB_VXI}, {"GPIB", VI_INTF_GPIB}, {"VXI", VI_INTF_VXI}, {"ASRL", VI_INTF_ASRL},
      {"PXI", VI_INTF_PXI},           {"TCPIP", VI_INTF_TCPIP}, {"USB", VI_INTF_USB}};
  for (const auto& [prefix, type] : prefixes)
    if (startsWith(first, prefix)) return type;
  return 0;
}

int connectTo(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd >= 0) {
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return fd;
}

// The session's time-out becomes the socket's receive time-out, which bounds the first receive
// of a read: a read that one receive completes stays one blocking recv, as cheap as a plain
// client's. VI_TMO_INFINITE: no time-out; 0: reads never wait.
void applyTimeout(Session& session) {
  if (session.fd < 0) return;
  const ViUInt32 timeoutMs = session.timeoutMs;
  timeval wait{};
  if (timeoutMs != VI_TMO_INFINITE) {
    wait.tv_sec = timeoutMs / 1000;
    wait.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000) * 1000;
  }
  ::setsockopt(session.fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

using Clock = std::chrono::steady_clock;

// Waits until the socket has something to receive (bytes, the peer's close or an error, which the
// next recv reports) within what is left of a read's time-out, counted from `start`.
ViStatus waitReadable(int fd, ViUInt32 timeoutMs, Clock::time_point start) {
  for (;;) {
    int waitMs = -1;
    if (timeoutMs != VI_TMO_INFINITE) {
      const auto left = start + std::chrono::milliseconds(timeoutMs) - Clock::now();
      if (left <= Clock::duration::zero()) return VI_ERROR_TMO;
      // Rounded up, so that the wait never ends before the deadline and the loop never spins.
      const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      waitMs = static_cast<int>(std::min<std::int64_t>(leftMs, INT_MAX));
    }
    pollfd ready{fd, POLLIN, 0};
    const int n = ::poll(&ready, 1, waitMs);
    if (n > 0) return VI_SUCCESS;
    if (n < 0 && errno != EINTR) return VI_ERROR_IO;
  }
}

constexpr std::size_t kReceiveBufferSize = 1 << 20;
constexpr std::size_t kDirectReadMin = 64 * 1024;

// A socket read ends at the termination character (when enabled), at `count` bytes, or with
// VI_ERROR_TMO when the session's time-out has passed since the read began; `got` then holds the
// bytes it did transfer. Large reads without a termination character go straight into the
// caller's buffer.
//
// The first receive blocks in the kernel under the socket's receive time-out (SO_RCVTIMEO). Every
// further one tries a non-blocking recv first, which bulk data in flight usually satisfies, and
// otherwise polls for what is left of the time-out: a sender that trickles bytes cannot stretch
// one read past it.
ViStatus socketRead(Session& session, ViBuf buffer, ViUInt32 count, ViUInt32& got) {
  std::lock_guard guard(session.io);
  if (session.received.empty()) session.received.resize(kReceiveBufferSize);
  const ViUInt32 timeoutMs = session.timeoutMs;
  const Clock::time_point start = Clock::now();
  bool firstReceive = true;
  got = 0;
  while (got < count) {
    std::size_t available = session.receivedEnd - session.receivedBegin;
    if (available > 0) {
      const char* from = session.received.data() + session.receivedBegin;
      std::size_t n = std::min<std::size_t>(available, count - got);
      const void* term = session.termCharEnabled ? std::memchr(from, session.termChar, n) : nullptr;
      if (term != nullptr) n = static_cast<const char*>(term) - from + 1;
      std::memcpy(buffer + got, from, n);
      got += static_cast<ViUInt32>(n);
      session.receivedBegin += n;
      if (term != nullptr) return VI_SUCCESS_TERM_CHAR;
      continue;
    }
    const bool direct = !session.termCharEnabled && count - got >= kDirectReadMin;
    char* into = direct ? reinterpret_cast<char*>(buffer + got) : session.received.data();
    std::size_t room = direct ? count - got : session.received.size();
    const bool blocking = firstReceive && timeoutMs != 0;
    firstReceive = false;
    ssize_t n = ::recv(session.fd, into, room, blocking ? 0 : MSG_DONTWAIT);
    if (n == 0) return VI_ERROR_CONN_LOST;
    if (n < 0) {
      const bool empty = errno == EAGAIN || errno == EWOULDBLOCK;
      if (errno != EINTR && !empty) return VI_ERROR_IO;
      // A blocking receive that found nothing has waited out the whole time-out.
      if (empty && blocking) return VI_ERROR_TMO;
      if (ViStatus ready = waitReadable(session.fd, timeoutMs, start); ready != VI_SUCCESS) return ready;
      continue;
    }
    if (direct) {
      got += static_cast<ViUInt32>(n);
    } else {
      session.receivedBegin = 0;
      session.receivedEnd = static_cast<std::size_t>(n);
    }
  }
  return VI_SUCCESS_MAX_CNT;
}

ViStatus scriptedRead(ViBuf buffer, ViUInt32 count, ViUInt32& got) {
  State& s = state();
  std::lock_guard guard(s.lock);
  got = 0;
  if (s.chunks.empty()) return VI_ERROR_TMO;
  std::string& chunk = s.chunks.front();
  std::size_t n = std::min<std::size_t>(chunk.size(), count);
  std::memcpy(buffer, chunk.data(), n);
  got = static_cast<ViUInt32>(n);
  chunk.erase(0, n);
  if (!chunk.empty()) return VI_SUCCESS_MAX_CNT;
  s.chunks.pop_front();
  return VI_SUCCESS;
}

bool isSocketClass(const Session& session) { return session.resourceClass == "SOCKET"; }

// A read of the timed instrument (see FakeVisa.h), under the library lock.
ViStatus timedRead(TimedOutput& out, const Session& session, ViBuf buffer, ViUInt32 count, ViUInt32& got) {
  got = 0;
  if (count == 0) return VI_SUCCESS_MAX_CNT;
  const bool infinite = session.timeoutMs == VI_TMO_INFINITE;
  const std::uint64_t deadline = out.now + session.timeoutMs;
  for (;;) {
    if (out.parts.empty() || out.parts.front().at > out.now) {
      // Nothing has arrived: wait for the next part, if it comes in time.
      if (!out.parts.empty() && (infinite || out.parts.front().at <= deadline)) {
        out.now = out.parts.front().at;
        continue;
      }
      if (!infinite) out.now = deadline;
      return VI_ERROR_TMO;
    }
    const Arrival& part = out.parts.front();
    const char* from = part.bytes.data() + out.frontRead;
    std::size_t n = std::min<std::size_t>(part.bytes.size() - out.frontRead, count - got);
    const void* term = session.termCharEnabled ? std::memchr(from, session.termChar, n) : nullptr;
    const bool atTermChar = term != nullptr;
    if (atTermChar) n = static_cast<std::size_t>(static_cast<const char*>(term) - from) + 1;
    std::memcpy(buffer + got, from, n);
    got += static_cast<ViUInt32>(n);
    out.bytesRead += n;
    out.frontRead += n;
    const bool endOfMessage = out.frontRead == part.bytes.size() && part.endsMessage;
    if (out.frontRead == part.bytes.size()) out.PopFront();
    if (atTermChar) return VI_SUCCESS_TERM_CHAR;
    if (endOfMessage && !isSocketClass(session)) return VI_SUCCESS;
    if (got == count) return VI_SUCCESS_MAX_CNT;
  }
}

// The messages a write to the timed instrument causes join its output.
void timedWrite(const Session& session, const std::string& written) {
  State& s = state();
  Morvane::Test::FakeVisa::TimedResponder responder;
  ViUInt32 timeoutMs = 0;
  {
    std::lock_guard guard(s.lock);
    if (!s.timed) return;
    responder = s.timed->responder;
    timeoutMs = session.timeoutMs;
  }
  const auto messages = responder(written, timeoutMs);  // without the lock: it may call in again
  std::lock_guard guard(s.lock);
  if (!s.timed) return;
  TimedOutput& out = *s.timed;
  const std::uint64_t writtenAt = out.now;
  for (const auto& message : messages) {
    const std::size_t count = std::max<std::size_t>(message.size(), 1);  // an empty message still ends
    for (std::size_t i = 0; i < count; ++i) {
      using Morvane::Test::FakeVisa::TimedPart;
      const TimedPart part = i < message.size() ? message[i] : TimedPart{};
      out.lastArrival = std::max(out.lastArrival, writtenAt + part.delayMs);
      out.parts.push_back({out.lastArrival, part.bytes, i + 1 == count});
    }
  }
}

// viClear of the timed instrument: VISA's buffer on a raw socket, everything on a device.
void timedClear(TimedOutput& out, const Session& session) {
  const bool arrivedOnly = isSocketClass(session);
  while (!out.parts.empty() && (!arrivedOnly || out.parts.front().at <= out.now)) out.PopFront();
  if (!arrivedOnly) out.lastArrival = out.now;  // aborted answers hold nothing up any more
}

// The attribute an instrument session keeps as a number.
ViAttrState* numberAttribute(Session& session, ViAttr attribute, ViAttrState& scratch) {
  switch (attribute) {
    case VI_ATTR_TMO_VALUE: scratch = session.timeoutMs; return &scratch;
    case VI_ATTR_TERMCHAR_EN: scratch = session.termCharEnabled ? VI_TRUE : VI_FALSE; return &scratch;
    case VI_ATTR_TERMCHAR: scratch = session.termChar; return &scratch;
    case VI_ATTR_INTF_TYPE: scratch = session.interfaceType; return &scratch;
    default: return nullptr;
  }
}

// Descriptions for viStatusDesc, written for this library.
const char* describe(ViStatus status) {
  static const std::pair<ViStatus, const char*> texts[] = {
      {VI_SUCCESS, "VI_SUCCESS: The operation completed."},
      {VI_SUCCESS_TERM_CHAR, "VI_SUCCESS_TERM_CHAR: The read stopped at the termination character."},
      {VI_SUCCESS_MAX_CNT, "VI_SUCCESS_MAX_CNT: The read filled the requested count."},
      {VI_ERROR_SYSTEM_ERROR, "VI_ERROR_SYSTEM_ERROR: The VISA system failed."},
      {VI_ERROR_INV_OBJECT, "VI_ERROR_INV_OBJECT: The session or object reference is not valid."},
      {VI_ERROR_RSRC_NFOUND, "VI_ERROR_RSRC_NFOUND: The resource could not be found."},
      {VI_ERROR_INV_RSRC_NAME, "VI_ERROR_INV_RSRC_NAME: The resource name is not valid."},
      {VI_ERROR_TMO, "VI_ERROR_TMO: The operation did not complete within the time-out."},
      {VI_ERROR_NSUP_ATTR, "VI_ERROR_NSUP_ATTR: The attribute is not supported by this resource."},
      {VI_ERROR_NSUP_ATTR_STATE, "VI_ERROR_NSUP_ATTR_STATE: The attribute value is not supported."},
      {VI_ERROR_INV_EVENT, "VI_ERROR_INV_EVENT: The event type is not supported by this resource."},
      {VI_ERROR_INV_MECH, "VI_ERROR_INV_MECH: The event mechanism is not valid."},
      {VI_ERROR_HNDLR_NINSTALLED, "VI_ERROR_HNDLR_NINSTALLED: No handler is installed for the event."},
      {VI_ERROR_INV_HNDLR_REF, "VI_ERROR_INV_HNDLR_REF: The handler reference is not valid."},
      {VI_ERROR_IO, "VI_ERROR_IO: An I/O error occurred."},
      {VI_ERROR_NSUP_OPER, "VI_ERROR_NSUP_OPER: The operation is not supported by this resource."},
      {VI_ERROR_CONN_LOST, "VI_ERROR_CONN_LOST: The connection was lost."}};
  for (const auto& [code, text] : texts)
    if (code == status) return text;
  return "Unknown status code.";
}

ViStatus openInstrument(ViSession rm, const std::string& name, ViSession& handle) {
  auto manager = find(rm);
  if (!manager || manager->kind != Kind::ResourceManager) return VI_ERROR_INV_OBJECT;
  auto parts = splitResource(name);
  auto session = std::make_shared<Session>();
  session->owner = rm;
  ViUInt16 type = interfaceOf(parts.front());
  if (type == VI_INTF_TCPIP && parts.size() == 4 && parts[3] == "SOCKET") {
    session->kind = Kind::Socket;
    session->resourceClass = "SOCKET";
    session->interfaceType = VI_INTF_TCPIP;
    session->fd = connectTo(parts[1], parts[2]);
    if (session->fd < 0) return VI_ERROR_RSRC_NFOUND;
    applyTimeout(*session);
  } else if (type != 0 && (parts.back() == "INSTR" || type == VI_INTF_ASRL)) {
    State& s = state();
    std::lock_guard guard(s.lock);
    session->kind = Kind::Scripted;
    session->resourceClass = s.scriptedResource ? s.scriptedResource->first : parts.back();
    session->interfaceType = s.scriptedResource ? s.scriptedResource->second : type;
  } else {
    return VI_ERROR_INV_RSRC_NAME;
  }
  handle = add(std::move(session));
  std::lock_guard guard(state().lock);
  state().lastInstrument = handle;
  return VI_SUCCESS;
}

// The instrument session of a service-request call, or the status that refuses the call: raw
// sockets have no service requests, and no other event is supported.
ViStatus srqSession(ViSession vi, ViEventType event, std::shared_ptr<Session>& session) {
  session = find(vi);
  if (!session || session->kind == Kind::ResourceManager) return VI_ERROR_INV_OBJECT;
  if (event != VI_EVENT_SERVICE_REQ || session->kind == Kind::Socket) return VI_ERROR_INV_EVENT;
  return VI_SUCCESS;
}

}  // namespace

#define FAKEVISA_ENTER(name)                                          \
  if (auto injected = enter(#name); injected.has_value()) return *injected

extern "C" {

ViStatus viOpenDefaultRM(ViPSession rm) {
  FAKEVISA_ENTER(viOpenDefaultRM);
  *rm = add(std::make_shared<Session>());
  return VI_SUCCESS;
}

ViStatus viOpen(ViSession rm, ViConstRsrc name, ViAccessMode, ViUInt32, ViPSession vi) {
  FAKEVISA_ENTER(viOpen);
  *vi = 0;
  return openInstrument(rm, name, *vi);
}

ViStatus viClose(ViObject vi) {
  FAKEVISA_ENTER(viClose);
  State& s = state();
  std::vector<std::shared_ptr<Session>> closed;  // destroyed outside the lock
  std::lock_guard guard(s.lock);
  s.closeCalls.push_back(vi);
  auto it = s.sessions.find(vi);
  if (it == s.sessions.end()) return VI_ERROR_INV_OBJECT;
  // Closing a resource manager closes every session opened through it. (The session itself is
  // erased in the loop: what it is, is taken first.)
  const bool manager = it->second->kind == Kind::ResourceManager;
  for (auto child = s.sessions.begin(); child != s.sessions.end();) {
    if (child->first == vi || (manager && child->second->owner == vi)) {
      closed.push_back(child->second);
      child = s.sessions.erase(child);
    } else {
      ++child;
    }
  }
  return VI_SUCCESS;
}

ViStatus viSetAttribute(ViObject vi, ViAttr attribute, ViAttrState value) {
  FAKEVISA_ENTER(viSetAttribute);
  auto session = find(vi);
  if (!session) return VI_ERROR_INV_OBJECT;
  std::lock_guard guard(state().lock);
  switch (attribute) {
    case VI_ATTR_TMO_VALUE:
      session->timeoutMs = static_cast<ViUInt32>(value);
      applyTimeout(*session);
      return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
      if (value > 0xFF) return VI_ERROR_NSUP_ATTR_STATE;
      session->termChar = static_cast<ViByte>(value);
      return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
      if (value != VI_TRUE && value != VI_FALSE) return VI_ERROR_NSUP_ATTR_STATE;
      session->termCharEnabled = value == VI_TRUE;
      return VI_SUCCESS;
    default: return VI_ERROR_NSUP_ATTR;
  }
}

ViStatus viGetAttribute(ViObject vi, ViAttr attribute, void* value) {
  FAKEVISA_ENTER(viGetAttribute);
  auto session = find(vi);
  if (!session) return VI_ERROR_INV_OBJECT;
  std::lock_guard guard(state().lock);
  if (attribute == VI_ATTR_RSRC_CLASS) {
    std::memcpy(value, session->resourceClass.c_str(), session->resourceClass.size() + 1);
    return VI_SUCCESS;
  }
  ViAttrState number = 0;
  if (numberAttribute(*session, attribute, number) == nullptr) return VI_ERROR_NSUP_ATTR;
  switch (attribute) {  // each attribute has its published width
    case VI_ATTR_TMO_VALUE: *static_cast<ViUInt32*>(value) = static_cast<ViUInt32>(number); break;
    case VI_ATTR_TERMCHAR: *static_cast<ViByte*>(value) = static_cast<ViByte>(number); break;
    default: *static_cast<ViUInt16*>(value) = static_cast<ViUInt16>(number); break;
  }
  return VI_SUCCESS;
}

ViStatus viStatusDesc(ViObject, ViStatus status, ViChar* description) {
  FAKEVISA_ENTER(viStatusDesc);
  std::snprintf(description, 256, "%s", describe(status));
  return VI_SUCCESS;
}

ViStatus viRead(ViSession vi, ViBuf buffer, ViUInt32 count, ViPUInt32 returnCount) {
  FAKEVISA_ENTER(viRead);
  {
    std::lock_guard guard(state().lock);
    state().readRequests.push_back(count);
  }
  auto session = find(vi);
  ViUInt32 got = 0;
  ViStatus status = VI_ERROR_INV_OBJECT;
  if (session && session->kind == Kind::Socket) status = socketRead(*session, buffer, count, got);
  if (session && session->kind == Kind::Scripted) {
    std::unique_lock guard(state().lock);
    if (state().timed) {
      status = timedRead(*state().timed, *session, buffer, count, got);
    } else {
      guard.unlock();
      status = scriptedRead(buffer, count, got);
    }
  }
  if (returnCount != nullptr) *returnCount = got;
  return status;
}

ViStatus viWrite(ViSession vi, ViConstBuf buffer, ViUInt32 count, ViPUInt32 returnCount) {
  FAKEVISA_ENTER(viWrite);
  auto session = find(vi);
  if (returnCount != nullptr) *returnCount = 0;
  if (!session || session->kind == Kind::ResourceManager) return VI_ERROR_INV_OBJECT;
  if (session->kind == Kind::Scripted) {
    const std::string message(reinterpret_cast<const char*>(buffer), count);
    {
      std::lock_guard guard(state().lock);
      state().written.push_back(message);
    }
    timedWrite(*session, message);
  } else {
    std::lock_guard guard(session->io);
    for (ViUInt32 sent = 0; sent < count;) {
      ssize_t n = ::send(session->fd, buffer + sent, count - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno == EPIPE ? VI_ERROR_CONN_LOST : VI_ERROR_IO;
      sent += static_cast<ViUInt32>(n);
    }
  }
  if (returnCount != nullptr) *returnCount = count;
  return VI_SUCCESS;
}

#ifndef FAKEVISA_WITHOUT_VIFLUSH
ViStatus viFlush(ViSession vi, ViUInt16) {
  FAKEVISA_ENTER(viFlush);
  return find(vi) ? VI_SUCCESS : VI_ERROR_INV_OBJECT;
}
#endif

ViStatus viClear(ViSession vi) {
  FAKEVISA_ENTER(viClear);
  auto session = find(vi);
  if (!session || session->kind == Kind::ResourceManager) return VI_ERROR_INV_OBJECT;
  if (session->kind == Kind::Socket) {
    std::lock_guard guard(session->io);
    session->receivedBegin = session->receivedEnd = 0;
  } else {
    std::lock_guard guard(state().lock);
    state().chunks.clear();  // a device clear empties the instrument's output queue
    if (state().timed) timedClear(*state().timed, *session);
  }
  return VI_SUCCESS;
}

ViStatus viReadSTB(ViSession vi, ViPUInt16 status) {
  FAKEVISA_ENTER(viReadSTB);
  auto session = find(vi);
  if (!session || session->kind == Kind::ResourceManager) return VI_ERROR_INV_OBJECT;
  if (session->kind == Kind::Socket) return VI_ERROR_NSUP_OPER;
  std::lock_guard guard(state().lock);
  *status = session->statusByte;
  session->statusByte &= static_cast<ViUInt16>(~0x40u);  // the serial poll clears the request
  return VI_SUCCESS;
}

ViStatus viInstallHandler(ViSession vi, ViEventType event, ViHndlr handler, ViAddr userHandle) {
  FAKEVISA_ENTER(viInstallHandler);
  std::shared_ptr<Session> session;
  if (ViStatus refused = srqSession(vi, event, session); refused != VI_SUCCESS) return refused;
  if (handler == nullptr) return VI_ERROR_INV_HNDLR_REF;
  std::lock_guard guard(state().lock);
  session->srqHandlers.emplace_back(handler, userHandle);
  return VI_SUCCESS;
}

ViStatus viUninstallHandler(ViSession vi, ViEventType event, ViHndlr handler, ViAddr userHandle) {
  FAKEVISA_ENTER(viUninstallHandler);
  std::shared_ptr<Session> session;
  if (ViStatus refused = srqSession(vi, event, session); refused != VI_SUCCESS) return refused;
  std::lock_guard guard(state().lock);
  auto& handlers = session->srqHandlers;
  auto it = std::find(handlers.begin(), handlers.end(), std::make_pair(handler, userHandle));
  if (it == handlers.end()) return VI_ERROR_INV_HNDLR_REF;
  handlers.erase(it);
  return VI_SUCCESS;
}

ViStatus viEnableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism, ViEventFilter) {
  FAKEVISA_ENTER(viEnableEvent);
  std::shared_ptr<Session> session;
  if (ViStatus refused = srqSession(vi, event, session); refused != VI_SUCCESS) return refused;
  if (mechanism != VI_HNDLR && mechanism != VI_QUEUE) return VI_ERROR_INV_MECH;
  std::lock_guard guard(state().lock);
  if (mechanism == VI_HNDLR) {
    if (session->srqHandlers.empty()) return VI_ERROR_HNDLR_NINSTALLED;
    session->srqHandlersEnabled = true;
  }
  return VI_SUCCESS;
}

ViStatus viDisableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism) {
  FAKEVISA_ENTER(viDisableEvent);
  std::shared_ptr<Session> session;
  if (ViStatus refused = srqSession(vi, event, session); refused != VI_SUCCESS) return refused;
  std::lock_guard guard(state().lock);
  if (mechanism & VI_HNDLR) session->srqHandlersEnabled = false;
  return VI_SUCCESS;
}

}  // extern "C"

namespace Morvane::Test::FakeVisa {

void Reset() {
  State& s = state();
  std::map<ViSession, std::shared_ptr<Session>> closed;  // destroyed outside the lock
  std::lock_guard guard(s.lock);
  closed.swap(s.sessions);
  s.lastInstrument = 0;
  s.scriptedResource.reset();
  s.chunks.clear();
  s.timed.reset();
  s.written.clear();
  s.readRequests.clear();
  s.closeCalls.clear();
  s.callCounts.clear();
  s.failures.clear();
}

void SetScriptedResource(const std::string& resourceClass, ViUInt16 interfaceType) {
  std::lock_guard guard(state().lock);
  state().scriptedResource = std::make_pair(resourceClass, interfaceType);
}

void QueueChunks(const std::vector<std::string>& chunks) {
  std::lock_guard guard(state().lock);
  state().chunks.insert(state().chunks.end(), chunks.begin(), chunks.end());
}

void QueueResponse(const std::string& bytes) { QueueChunks({bytes}); }

void UseTimedInstrument(TimedResponder responder) {
  std::lock_guard guard(state().lock);
  state().timed.emplace();
  state().timed->responder = std::move(responder);
}

std::uint64_t Now() {
  std::lock_guard guard(state().lock);
  return state().timed ? state().timed->now : 0;
}

void AdvanceClock(std::uint64_t ms) {
  std::lock_guard guard(state().lock);
  if (state().timed) state().timed->now += ms;
}

std::uint64_t FinishedMessages() {
  std::lock_guard guard(state().lock);
  return state().timed ? state().timed->finishedMessages : 0;
}

bool MessageReadInPart() {
  std::lock_guard guard(state().lock);
  return state().timed && (state().timed->frontRead > 0 || state().timed->insideMessage);
}

std::uint64_t BytesRead() {
  std::lock_guard guard(state().lock);
  return state().timed ? state().timed->bytesRead : 0;
}

std::vector<std::string> Written() {
  std::lock_guard guard(state().lock);
  return state().written;
}

std::vector<ViUInt32> ReadRequests() {
  std::lock_guard guard(state().lock);
  return state().readRequests;
}

std::vector<ViSession> CloseCalls() {
  std::lock_guard guard(state().lock);
  return state().closeCalls;
}

void FailNext(const std::string& function, ViStatus status, int skip) {
  std::lock_guard guard(state().lock);
  state().failures[function] = {skip, status};
}

int CallCount(const std::string& function) {
  std::lock_guard guard(state().lock);
  auto it = state().callCounts.find(function);
  return it == state().callCounts.end() ? 0 : it->second;
}

int OpenSessionCount() {
  std::lock_guard guard(state().lock);
  return static_cast<int>(state().sessions.size());
}

bool IsSessionOpen(ViSession session) { return find(session) != nullptr; }

ViSession LastInstrumentSession() {
  std::lock_guard guard(state().lock);
  return state().lastInstrument;
}

ViAttrState Attribute(ViSession handle, ViAttr attribute) {
  auto session = find(handle);
  ViAttrState value = 0;
  if (session) {
    std::lock_guard guard(state().lock);
    numberAttribute(*session, attribute, value);
  }
  return value;
}

int RaiseServiceRequest(ViSession handle, ViUInt16 statusByte) {
  auto session = find(handle);
  if (!session) return 0;
  std::vector<std::pair<ViHndlr, ViAddr>> handlers;
  {
    std::lock_guard guard(state().lock);
    session->statusByte = statusByte;
    if (session->srqHandlersEnabled) handlers = session->srqHandlers;
  }
  // Handlers run without the library lock: they call back into viReadSTB.
  std::thread callbackThread([&] {
    for (auto [handler, userHandle] : handlers) handler(handle, VI_EVENT_SERVICE_REQ, handle + 0x10000, userHandle);
  });
  callbackThread.join();
  return static_cast<int>(handlers.size());
}

}  // namespace Morvane::Test::FakeVisa
