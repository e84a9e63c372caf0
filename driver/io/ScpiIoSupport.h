#pragma once

// The I/O chain of one session: the instrument connection (or the simulation) at the bottom,
// wrapped in the tracing layer when the session has a logger, and the session's one command
// object writing through it. Built once when the session opens; only Close() ends the connection.

#include <memory>
#include <string>

#include "driver/OrvixApiExport.h"
#include "driver/io/ScpiFormattedIo.h"
#include "driver/io/ScpiIo.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

// The bare implementation: the simulation when settings.simulate is set, else the VISA connection
// (CreateVisaInstrumentIo), which needs a VISA library.
ORVIX_API std::shared_ptr<IScpiIo> CreateInstrumentIo(const std::string& resourceName, const ScpiIoSettings& settings);

// CreateInstrumentIo, wrapped in a LoggingInstrumentIo when the settings carry a logger.
ORVIX_API std::shared_ptr<IScpiIo> CreateLoggedInstrumentIo(const std::string& resourceName,
                                                            const ScpiIoSettings& settings);

// Owns the chain and the command object of one session, with the connection's ResourceInfo
// taken once at construction. Destroying it does not close the connection.
class ORVIX_API ScpiIoSupportImpl {
 public:
  // Builds the chain, reads its ResourceInfo, creates the command object, then sets the
  // time-out (untraced through the tracing layer). Failures propagate; nothing half-built stays.
  ScpiIoSupportImpl(const std::string& resourceName, const ScpiIoSettings& settings);
  // Out of line, so that the vtable and type information live in the library and the check of
  // the exported interface sees every virtual function (scripts/abi.sh).
  virtual ~ScpiIoSupportImpl();

  [[nodiscard]] const std::shared_ptr<IScpiIo>& GetIo() const { return io_; }
  [[nodiscard]] const std::shared_ptr<ScpiFormattedIo>& GetFormattedIo() const { return formattedIo_; }
  [[nodiscard]] ResourceInfo GetResourceInfo() const { return {resourceName_, resourceClass_, interfaceType_}; }

 private:
  std::shared_ptr<IScpiIo> io_;
  std::shared_ptr<ScpiFormattedIo> formattedIo_;
  std::string resourceName_;
  std::string resourceClass_;
  std::string interfaceType_;
};

// The handle through which the session and its driver support reach the chain.
class ORVIX_API ScpiIoSupport {
 public:
  ScpiIoSupport(const std::string& resourceName, const ScpiIoSettings& settings);

  // The session's one command object: the same object on every call.
  [[nodiscard]] std::shared_ptr<ScpiFormattedIo> GetFormattedIo() const { return mpImpl->GetFormattedIo(); }
  // The top of the chain, for raw transfers (identity, errors, reset, self test, service requests).
  [[nodiscard]] std::shared_ptr<IScpiIo> GetIo() const { return mpImpl->GetIo(); }
  [[nodiscard]] ResourceInfo GetResourceInfo() const { return mpImpl->GetResourceInfo(); }
  // Afterwards writes and reads fail as the closed connection fails.
  void Close() { mpImpl->GetIo()->Close(); }

 private:
  std::shared_ptr<ScpiIoSupportImpl> mpImpl;
};

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
