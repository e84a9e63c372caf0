/*
 * Builds one session's I/O chain: CreateInstrumentIo picks the simulation or the VISA connection,
 * and CreateLoggedInstrumentIo wraps it in a tracing layer when a logger is set. ScpiIoSupportImpl
 * reads the top of that chain's ResourceInfo once, builds the command object over it, then sets
 * the time-out; ScpiIoSupport only forwards to that impl.
 */
#include "driver/io/ScpiIoSupport.h"

#include "driver/io/LoggingInstrumentIo.h"
#include "driver/io/SimulationInstrumentIo.h"
#include "driver/io/VisaInstrumentIo.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

// The interface's one out-of-line member: the library holds its vtable and type information, so
// that the check of the exported interface sees every virtual function an implementation has.
IScpiIo::~IScpiIo() = default;

std::shared_ptr<IScpiIo> CreateInstrumentIo(const std::string& resourceName, const ScpiIoSettings& settings) {
  // With simulate set, resourceName and the logger are not used here, so the resource texts later
  // read are all empty.
  if (settings.simulate) return std::make_shared<SimulationInstrumentIo>();
  return CreateVisaInstrumentIo(resourceName, settings.logger);
}

std::shared_ptr<IScpiIo> CreateLoggedInstrumentIo(const std::string& resourceName, const ScpiIoSettings& settings) {
  std::shared_ptr<IScpiIo> io = CreateInstrumentIo(resourceName, settings);
  if (!settings.logger) return io;
  return std::make_shared<LoggingInstrumentIo>(std::move(io), settings.logger, settings.traceArraySizeMax);
}

ScpiIoSupportImpl::ScpiIoSupportImpl(const std::string& resourceName, const ScpiIoSettings& settings)
    : io_(CreateLoggedInstrumentIo(resourceName, settings)) {
  ResourceInfo info = io_->GetResourceInfo();
  resourceName_ = std::move(info.resourceName);
  resourceClass_ = std::move(info.resourceClass);
  interfaceType_ = std::move(info.interfaceType);
  // The command object gets io_, the top of the chain, so with a logger its commands pass through
  // the tracing layer.
  formattedIo_ = std::make_shared<ScpiFormattedIo>(io_, settings);
  io_->SetTimeout(static_cast<int>(settings.timeoutMs));
}

ScpiIoSupportImpl::~ScpiIoSupportImpl() = default;

ScpiIoSupport::ScpiIoSupport(const std::string& resourceName, const ScpiIoSettings& settings)
    : mpImpl(std::make_shared<ScpiIoSupportImpl>(resourceName, settings)) {}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
