#pragma once

// Control of the test VISA library (libvisa.so, built only with the tests). The library exports
// the fifteen VISA functions the driver binds; "TCPIP[board]::host::port::SOCKET" resources speak
// over real TCP, every other resource ("...::INSTR", "ASRL...") is served by one scripted
// instrument that the functions below drive. A test links the library, so the driver's dlopen of
// "libvisa.so" finds this same, already loaded copy and both share one state.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/io/VisaTypes.h"

#define FAKEVISA_API __attribute__((visibility("default")))

namespace Morvane::Test::FakeVisa {

using namespace Morvane::Visa;

// Closes every session and forgets scripts (the timed instrument and its clock included),
// counters, records and injected failures.
FAKEVISA_API void Reset();

// Scripted sessions opened from now on report this resource class and interface type instead of
// the ones derived from the resource name ("GPIB0::1::INSTR" => "INSTR", VI_INTF_GPIB).
FAKEVISA_API void SetScriptedResource(const std::string& resourceClass, ViUInt16 interfaceType);

// Queues bytes for the scripted instrument; each viRead returns at most one chunk (and at most
// its count), so the chunks are the reads the driver sees. An empty chunk is a read of 0 bytes.
// With nothing queued a read fails with VI_ERROR_TMO at once.
FAKEVISA_API void QueueChunks(const std::vector<std::string>& chunks);
FAKEVISA_API void QueueResponse(const std::string& bytes);  // one chunk

// The timed instrument: an opt-in way of scripting in which answers are tied to the queries that
// cause them and to a virtual clock, so that an answer can come late, never or twice without
// anyone sleeping. While a responder is set, every viWrite to a scripted session calls it (outside
// the library lock) with the bytes written and the session's time-out, and the messages it returns
// join the instrument's output behind everything given before: a part arrives at the write's time
// plus its delay, or with the part before it when that one arrives later (an instrument answers
// in order). The queued chunks above are then not used.
//
// A read takes bytes that have arrived, in order. On a SOCKET-class session they are a stream: the
// read ends at the termination character (when enabled) or at the count. On any other session it
// also ends at the end of a message (VI_SUCCESS, as at END). When it needs bytes that have not
// arrived it waits, moving the clock on: to the next arrival if that comes within the session's
// time-out of the read's start, else by the whole time-out, and then fails with VI_ERROR_TMO
// (reporting the bytes it did get). VI_TMO_INFINITE waits for any later arrival and fails at once
// when none is to come. viClear on a SOCKET-class session drops only bytes that have arrived
// (VISA's buffer), never answers still to come; on any other session it is a device clear that
// empties the instrument's output queue, arrived and pending answers alike.
struct TimedPart {
  std::uint64_t delayMs = 0;  // after the write that caused it
  std::string bytes;
};
using TimedMessage = std::vector<TimedPart>;  // one response message; it ends with its last part
using TimedResponder = std::function<std::vector<TimedMessage>(const std::string& written, ViUInt32 timeoutMs)>;
FAKEVISA_API void UseTimedInstrument(TimedResponder responder);
// The virtual clock in milliseconds, starting at 0; AdvanceClock lets time pass between calls.
FAKEVISA_API std::uint64_t Now();
FAKEVISA_API void AdvanceClock(std::uint64_t ms);
// How many of the messages given so far have been read in full or dropped: they go in order, so
// these are the first ones.
FAKEVISA_API std::uint64_t FinishedMessages();
// Whether reading stopped inside a message: some of its bytes have been read or dropped, not all.
FAKEVISA_API bool MessageReadInPart();
// How many bytes reads have taken from the instrument's output (a clear's drops not counted).
FAKEVISA_API std::uint64_t BytesRead();

// Payload of each viWrite to a scripted session, in order.
FAKEVISA_API std::vector<std::string> Written();
// The count argument of every viRead, in order (all sessions).
FAKEVISA_API std::vector<ViUInt32> ReadRequests();
// Every handle given to viClose, in order (also the refused ones).
FAKEVISA_API std::vector<ViSession> CloseCalls();

// After `skip` more calls of `function` (a VISA function name) have run normally, the next one
// returns `status` and does nothing else.
FAKEVISA_API void FailNext(const std::string& function, ViStatus status, int skip = 0);
// How often `function` was called since the last Reset.
FAKEVISA_API int CallCount(const std::string& function);

// Open sessions (resource managers included); whether one handle is open.
FAKEVISA_API int OpenSessionCount();
FAKEVISA_API bool IsSessionOpen(ViSession session);
// The last instrument session that viOpen returned.
FAKEVISA_API ViSession LastInstrumentSession();
// VI_ATTR_TMO_VALUE, VI_ATTR_TERMCHAR_EN or VI_ATTR_TERMCHAR of an open session.
FAKEVISA_API ViAttrState Attribute(ViSession session, ViAttr attribute);

// Sets the session's status byte and, from a thread of the library's own, calls every handler
// installed for VI_EVENT_SERVICE_REQ when that event is enabled for handlers; waits for the thread.
// Returns how many handlers were called.
FAKEVISA_API int RaiseServiceRequest(ViSession session, ViUInt16 statusByte);

}  // namespace Morvane::Test::FakeVisa
