#pragma once

// The instrument I/O of a real instrument, through the VISA functions the loader bound. Reads
// return whole SCPI responses, definite-length blocks with newline bytes inside included; writes add
// the newline; VISA errors become exceptions with VISA's own description, logged at level 70 first;
// service requests reach the registered handlers on VISA's callback thread.
//
// Service requests and lifetimes: VISA gets an opaque number, not this object's address; the
// callback finds the live I/O by that number and holds it by a shared reference for the whole
// delivery (an I/O not owned by a std::shared_ptr receives no requests). The registry lives
// under the I/O's own mutex, the count of running deliveries per entry under one process-wide
// mutex that also knows which thread delivers for which I/O; neither is held while a handler
// runs or VISA is called. Withdrawing an entry waits for the deliveries that could still call
// it, except one of this same I/O on the withdrawing thread (a subscriber releasing its own
// driver) or one whose thread already waits for this thread (subscribers of two drivers
// releasing each other's); Close stops new deliveries without waiting. A last release on VISA's
// thread leaves the VISA library loaded.
//
// Queries and answers in step. A read that fails (time-out, lost connection) or a reply that
// cannot be used leaves the session out of step: the answer it gave up on may still arrive, in
// full or in part, and answers still owed to earlier queries may follow it. The next write that
// sends something first finds the step again (Resynchronise). On a raw socket it sends a step
// marker (while fewer than sixteen are unanswered) and reads and drops whole responses until
// everything owed has been answered (StepTracker says which marker, and which answers are
// owed). Bytes of a response whose read failed part-way are kept, so that the next read goes on
// with that response; should the search's read of it fail as well, they are dropped, so that a
// response whose rest never comes holds nothing up. A block's data is skipped whole. On an IEEE
// 488.2 connection a device clear empties the instrument's output queue. A session in step pays
// one test of a flag per read, and per write one more and a look for "?", quotes and "#" among
// its bytes (a write that holds one is read for what instruments may answer); a write long
// enough to hold more identity queries than may be left unread has the "?" that may end one
// ("*IDN?" in any case) counted before it goes out, 64 bytes at a time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/io/ScpiIo.h"
#include "driver/io/VisaLoader.h"

namespace Morvane::Quenly {
class ILogger;
}

namespace Morvane::OstrelLibraries::ScpiIoSupport {

class StepTracker;

class ORVIX_API VisaInstrumentIo : public IScpiIo, public std::enable_shared_from_this<VisaInstrumentIo> {
 public:
  // Opens the default resource manager and the resource. A SOCKET resource gets its termination
  // character switched on, so its reads end at each newline; an ASRL resource is refused. A failed
  // construction closes what it had opened.
  VisaInstrumentIo(const std::string& resourceName, std::shared_ptr<Visa::VisaLoader> loader,
                   std::shared_ptr<Quenly::ILogger> logger);
  // Closes the sessions if Close was not called, before the loader can unload the library, so VISA
  // never calls back into unloaded code. Errors are ignored. On VISA's callback thread (a handler
  // released the last reference) the library stays loaded.
  ~VisaInstrumentIo() override;
  VisaInstrumentIo(const VisaInstrumentIo&) = delete;
  VisaInstrumentIo& operator=(const VisaInstrumentIo&) = delete;

  ResourceInfo GetResourceInfo() override;
  void SetTimeout(int timeoutMs) override;
  int GetTimeout() override;
  std::string ReadString() override;
  std::vector<uint8_t> ReadBytes(int initialBufferSize) override;
  std::vector<uint8_t> ReadBytes() override;
  void WriteString(const std::string& text) override;
  // Writes the text with the newline put into its spare capacity (removed again afterwards),
  // without a copy; a text without spare capacity is copied as WriteString does.
  void WriteAndTakeString(std::string& text) override;
  void WriteBytes(const std::vector<uint8_t>& data) override;
  // After ClearIdle on a raw socket, while an instrument may stand inside a string or block the
  // application's writes left open and nothing has been written since (no command, no step
  // marker), the first of these goes out without a search for the step (what has arrived is
  // dropped first), so that it can close what is open; the next command finds the step. Once
  // anything has gone out after ClearIdle, these search first as every other write does: what
  // went out may still be answered.
  void WriteDirectString(const std::string& text) override;
  void WriteDirectBytes(const std::vector<uint8_t>& data) override;
  void Clear() override;
  // Closes the instrument session, then the resource manager. The handles are never given to VISA
  // again (VISA may reuse their values): a second Close, and every call after it, fails with
  // VISA's description of an invalid session. IsOpen stays true. A service request that arrives
  // afterwards polls nothing and calls nothing; one already running is not waited for.
  void Close() override;
  void EnableSrqEvent() override;
  void DisableSrqEvent() override;
  bool IsSrqEventEnabled() override;
  void InstallSrqHandler(std::shared_ptr<void> instance, SrqHandler handler) override;
  void UninstallSrqHandler(void* instance, SrqHandler handler) override;
  int ReadStatusByte() override;
  int SafeReadStatusByte() override;
  bool IsIeee4882Protocol() override;
  uint32_t GetSessionHandle() override;
  bool IsOpen() override;
  void SetIdentityResponse(const std::string& response) override;
  void MarkOutOfStep() override;
  void ClearIdle() override;

  // One viRead into buffer + offset of at most count bytes; the count read.
  int ReadRaw(uint8_t* buffer, int offset, std::size_t count);

 private:
  void Open();
  void CloseQuietly() noexcept;
  Visa::ViSession Session();
  void CheckStatus(Visa::ViStatus status);
  void LogError(const std::string& text);
  [[noreturn]] void Fail(const std::string& text);
  void RefuseWithoutIeee4882(const char* text);
  std::string GetInterfaceTypeName();
  void SetTermCharEnabled(bool enabled);
  // `direct`: a write of the application's own (WriteDirectString, WriteDirectBytes).
  void WriteWithNewline(const uint8_t* data, std::size_t size, bool direct = false);
  void WriteMessage(const void* message, std::size_t size, bool direct = false);
  class ResyncClock;
  void Resynchronise();
  void DropArrived();
  void FindStep(ResyncClock& clock);
  void DiscardPendingInput(ResyncClock& clock);

  // Where the read of one response stands: the bytes at the front of readBuffer, where the search
  // for definite-length blocks goes on (past the last whole block), and when it began.
  struct ResponseRead {
    std::size_t total = 0;
    std::size_t searchStart = 0;
    std::uint64_t began = 0;  // the tracker's stamp
  };
  std::size_t ReadResponse(int initialBufferSize);
  // The first `length` bytes of readBuffer, as text.
  [[nodiscard]] std::string_view BufferText(std::size_t length) const noexcept {
    return {reinterpret_cast<const char*>(readBuffer.data()), length};
  }
  // One whole response, going on with one whose read failed part-way; read(total, count) makes
  // one viRead into readBuffer + total and adds what arrived to total, also when it fails.
  template <class Read>
  std::size_t ReadOneResponse(Read&& read, bool inSearch);
  template <class Read>
  std::size_t ReadWholeResponse(ResponseRead& response, Read& read);
  template <class Read>
  void ReadBlockData(std::size_t& total, std::size_t blockEnd, std::size_t& step, Read& read);
  Visa::ViStatus ReadChunk(uint8_t* into, std::size_t count, Visa::ViUInt32& got);
  void ReadInto(std::size_t& total, std::size_t count);
  void EnsureReadBuffer(std::size_t size);
  void GrowReadBuffer(std::size_t& step);
  static bool IsBlockPending(const std::vector<uint8_t>& data, std::size_t searchStart, std::size_t end,
                             std::int64_t& blockEnd);
  void DispatchServiceRequest();
  static Visa::ViStatus VisaEventHandler(Visa::ViSession session, Visa::ViEventType eventType,
                                         Visa::ViEvent event, Visa::ViAddr userHandle) noexcept;

  std::shared_ptr<Visa::VisaLoader> loader;
  std::shared_ptr<Quenly::ILogger> logger;
  Visa::ViSession resourceManager = 0;
  Visa::ViSession instrumentSession = 0;
  bool isOpen = false;
  // The handles were given to viClose; never use them again. Read on VISA's callback thread too.
  std::atomic<bool> closed{false};
  bool srqEnabled = false;
  bool outOfStep = false;  // a read failed or a reply was unusable; cleared by Resynchronise
  // The caller cleared the I/O of a raw socket: the next search first drops what has arrived.
  bool dropArrivedFirst = false;
  // ...and the application's next direct write goes out without a search, while nothing has been
  // written since (the session stays out of step).
  bool directUnsearched = false;
  // What is owed on a raw socket that knows the instrument's identity, where the step is found
  // by a search; elsewhere (no identity: the I/O used on its own) by a device clear and dropping
  // what still arrives. The I/O's own: held apart, so that what it knows changes no layout here.
  std::unique_ptr<StepTracker> tracker;
  // A response whose read failed part-way; its bytes stay at the front of readBuffer and the
  // next read of a response goes on with it.
  std::optional<ResponseRead> kept;
  std::vector<uint8_t> readBuffer;
  std::string resourceName;
  std::string resourceClass;
  std::string interfaceType;
  // One registration: what a delivery calls, how many running deliveries may still call it
  // (`running` and `withdrawn` under the process-wide delivery mutex).
  struct SrqEntry {
    std::shared_ptr<void> instance;
    SrqHandler handler;
    int running = 0;
    bool withdrawn = false;
  };
  using SrqEntries = std::vector<std::shared_ptr<SrqEntry>>;
  // The entries a delivery may call, counted as running until it ends.
  SrqEntries BeginDelivery();
  void EndDelivery(const SrqEntries& entries) noexcept;
  bool IsWithdrawn(const SrqEntry& entry);
  // Marks the entry withdrawn and waits for the deliveries that may still call it.
  void Withdraw(SrqEntry& entry);

  std::mutex srqMutex;  // guards the three fields below
  Visa::ViHndlr installedHandler = nullptr;
  std::map<void*, SrqEntries> srqRegistry;
  std::uintptr_t srqCookie = 0;  // VISA's user handle for this I/O; 0 until the first registration
};

// The VISA end of the I/O chain: loads the VISA library, binds its functions and opens the resource.
// Without a library: "VISA is not detected. Please install VISA first." (logged at level 70 when
// there is a logger, then std::runtime_error); a missing function: the loader's error.
ORVIX_API std::shared_ptr<IScpiIo> CreateVisaInstrumentIo(const std::string& resourceName,
                                                          const std::shared_ptr<Quenly::ILogger>& logger);

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
