#pragma once

// The instrument I/O interface: every byte the driver exchanges with an instrument passes
// through it. Implemented by the VISA connection, the simulation and the tracing wrapper.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

// What the connection is. Callers compare resourceClass with "SOCKET" and interfaceType with
// "ASRL" to learn whether service requests are available; a simulation gives three empty texts.
struct ResourceInfo {
  std::string resourceName;   // as opened
  std::string resourceClass;  // for example "SOCKET"
  std::string interfaceType;  // "GPIB", "VXI", "GPIB_VXI", "ASRL", "PXI", "TCPIP", "USB" or empty
};

// Called with the registered instance and the status byte, on the I/O library's own thread.
using SrqHandler = void (*)(void* instance, int statusByte);

// Contract for callers: reads return one whole response without its terminator; writes send one
// whole command and add the terminator themselves; time-outs are in milliseconds; failures are
// exceptions, never codes. No lock of its own: callers serialise through the driver mutex.
class ORVIX_API IScpiIo {
 public:
  virtual ~IScpiIo();
  virtual ResourceInfo GetResourceInfo() = 0;
  virtual void SetTimeout(int timeoutMs) = 0;
  virtual int GetTimeout() = 0;
  virtual std::string ReadString() = 0;
  // initialBufferSize is the first buffer size of the read, at least 1.
  virtual std::vector<uint8_t> ReadBytes(int initialBufferSize) = 0;
  virtual std::vector<uint8_t> ReadBytes() = 0;  // ReadBytes(4096)
  virtual void WriteString(const std::string& text) = 0;
  // Sends `text` as WriteString does, where `masked` is the same message with its secret part
  // replaced: whatever records or shows messages (the trace, the simulation's stored answers)
  // takes `masked`, only the instrument gets `text`.
  virtual void WriteMaskedString(const std::string& text, const std::string& masked) {
    (void)masked;
    WriteString(text);
  }
  // Sends `text` as WriteString does, for a caller that is done with the text once it has gone
  // out, so that a large message is not copied again: the I/O may put its terminator into the
  // text's spare capacity for the write, and may take the text over (leaving it empty) when the
  // write succeeds. After a failed write the text is as it was given.
  virtual void WriteAndTakeString(std::string& text) { WriteString(text); }
  virtual void WriteBytes(const std::vector<uint8_t>& data) = 0;
  // The application's own writes past the command formatter (System WriteString, WriteBytes),
  // sent as WriteString and WriteBytes send theirs. A connection that finds its step by a search
  // sends the first of them after ClearIdle without one while a string or block the application
  // left open may swallow the search's marker, so that the application can close it.
  virtual void WriteDirectString(const std::string& text) { WriteString(text); }
  virtual void WriteDirectBytes(const std::vector<uint8_t>& data) { WriteBytes(data); }
  virtual void Clear() = 0;
  virtual void Close() = 0;
  virtual void EnableSrqEvent() = 0;
  virtual void DisableSrqEvent() = 0;
  virtual bool IsSrqEventEnabled() = 0;
  // Registers `handler` for `instance`. The registration shares ownership of the instance, so
  // that a delivery that has begun can still use it after the registration is withdrawn.
  virtual void InstallSrqHandler(std::shared_ptr<void> instance, SrqHandler handler) = 0;
  // Withdraws the registration of (instance, handler). When it returns, no delivery that could
  // still call the entry is running, except a delivery of this same I/O on the calling thread (a
  // handler withdrawing its own registration) and one that could only end after the caller's own
  // delivery (a handler of another I/O that waits for the caller's delivery itself).
  virtual void UninstallSrqHandler(void* instance, SrqHandler handler) = 0;
  // The IEEE 488.2 status byte by serial poll.
  virtual int ReadStatusByte() = 0;
  // As ReadStatusByte, refused on connections without an out-of-band serial poll.
  virtual int SafeReadStatusByte() = 0;
  virtual bool IsIeee4882Protocol() = 0;
  virtual uint32_t GetSessionHandle() = 0;  // 0 when there is none
  virtual bool IsOpen() = 0;

  // Keeping queries and answers in step. An answer that comes after its query gave up (or a
  // second answer to one query) would answer the next query, and every later query the one
  // before. A connection that can fall out of step so finds its step again before its next
  // command; the others ignore both calls.
  //
  // The instrument's whole answer to "*IDN?", as read when the session opened: an answer known
  // in advance that marks where stale answers end.
  virtual void SetIdentityResponse(const std::string& response) { (void)response; }
  // The reply just read cannot be used (no block where one is required, a value that does not
  // parse, nothing at all): it most likely belongs to another query. The session counts as out
  // of step, as after a failed read.
  virtual void MarkOutOfStep() {}
  // Clears as Clear does, for a caller who knows that the instrument has nothing more to send
  // (the application's own clear of the I/O): a connection that finds its step by what it still
  // owes gives that up, drops what has arrived, and finds its step as a new session does (but
  // lets the application's next direct write go out first). Clear alone, as the driver calls it
  // after a failure while answers may still be coming, keeps what is owed.
  virtual void ClearIdle() { Clear(); }
};

// Runs parse() on a reply just read from io; whatever it throws passes on after io was told that
// the reply could not be used.
template <class Parse>
decltype(auto) ParseReply(IScpiIo& io, Parse&& parse) {
  try {
    return parse();
  } catch (...) {
    io.MarkOutOfStep();
    throw;
  }
}

// The buffer size of ReadBytes() without argument.
inline constexpr int kDefaultReadBufferSize = 4096;

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
