/*
 * Builds one driver session from an option string and delivers the instrument's service requests
 * to subscribers. The constructor reads the options, makes the I/O support and then the driver
 * support, which asks for the identity unless simulating, and then checks the model, resets,
 * clears status and registers the handler, in that order. Delivery from the I/O library goes
 * through a separately owned target that holds only the event and the logger, so it never touches
 * the session. The destructor withdraws that registration, and Close only closes the I/O.
 */
#include "driver/framework/OrvixZad.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "driver/framework/DriverOptions.h"

namespace Morvane::Zad {

using OstrelLibraries::ScpiDriverSupport;
using OstrelLibraries::SessionSettings;
using OstrelLibraries::ScpiIoSupport::ScpiIoSettings;
using OstrelLibraries::ScpiIoSupport::ScpiIoSupport;

// CheckModel compares against these entries exactly, so case matters.
const std::vector<std::string> OrvixZad::SupportedModels = {
    "71809A", "71810A", "71811A",    "71812A",    "71819A", "71820A", "71821A", "71822A",
    "STU71311A", "STU71312A", "71421A", "71422A", "71409B", "71410B", "71411B", "71412B",
    "71419B", "71420B", "71421B", "71422B", "71110A", "71120A"};

namespace {

constexpr int kIoTimeoutMs = 2000;
// Both handlers drop a status byte without this bit: 0x10 raises nothing, while 0x50 raises with
// all of 0x50 as its flags.
constexpr std::uint8_t kRequestServiceBit = 64;

bool SupportsServiceRequests(const OstrelLibraries::ScpiIoSupport::ResourceInfo& info) {
  // Raw socket resources and serial interfaces get no service-request handler.
  return info.resourceClass != "SOCKET" && info.interfaceType != "ASRL";
}

}  // namespace

// Start-up order: options, I/O chain, driver support (identity query on an instrument), model
// check, reset, clear, service-request handler.
OrvixZad::OrvixZad(const std::string& resourceName, bool idQuery, bool reset, const std::string& options,
                   const std::shared_ptr<Quenly::ILogger>& logger)
    : logger(logger) {
  using namespace OstrelLibraries;
  const bool queryInstrStatus = GetBoolOption(options, "QueryInstrStatus", false);
  const bool simulate = GetBoolOption(options, "Simulate", false);
  // The option's 32 bits are passed on unchanged.
  const auto traceArraySizeMax = static_cast<std::uint32_t>(GetIntOption(options, "TraceArraySizeMax", 100));
  // GetInstrumentModel reports this option only when simulating. The default is in
  // SupportedModels, so a simulated session passes CheckModel unless the option names another
  // model.
  const std::string model = GetStringOption(options, "Model", "STU71312A");

  const ScpiIoSettings ioSettings(simulate, kIoTimeoutMs, logger, traceArraySizeMax);
  auto ioSupport = std::make_shared<ScpiIoSupport>(resourceName, ioSettings);
  const SessionSettings settings(model, SupportedModels, queryInstrStatus, simulate, logger, traceArraySizeMax);
  // The driver support's constructor has already sent "*IDN?" (unless simulating), so the model is
  // known before CheckModel.
  driverSupport = std::make_shared<ScpiDriverSupport>(idQuery, reset, settings, ioSupport);
  this->options = options;

  // When simulating, the check runs even without idQuery and tests the Model option.
  if (idQuery || simulate) CheckModel(simulate);
  // resetTimeoutMs still holds its member default here, since nothing before this line assigns it.
  if (reset) driverSupport->ResetInstrument(resetTimeoutMs);
  // The standard "*CLS" empties the event registers, so later "*ESR?" checks see only errors
  // raised after start-up.
  if (queryInstrStatus) ioSupport->GetIo()->WriteString("*CLS");
  InstallServiceRequestHandler(simulate);
}

// The registration is withdrawn first; off the I/O library's thread that waits for a subscriber
// running there. Nothing is written to the instrument.
OrvixZad::~OrvixZad() {
  // Nothing was registered in simulation, for socket or serial resources, or when the constructor
  // threw before the last step.
  if (!serviceRequestTarget) return;
  try {
    driverSupport->GetIoSupport()->GetIo()->UninstallSrqHandler(serviceRequestTarget.get(),
                                                                &OrvixZad::OnServiceRequestFromIo);
  } catch (...) {  // a closed connection: the entry is withdrawn all the same, only VISA's call failed
  }
}

void OrvixZad::CheckModel(bool simulate) {
  const std::string model = driverSupport->GetInstrumentModel();
  if (std::find(SupportedModels.begin(), SupportedModels.end(), model) != SupportedModels.end()) return;
  std::string list;
  // Joins the list with ", ", so {"A", "B"} gives "A, B".
  for (const auto& supported : SupportedModels) list += (list.empty() ? "" : ", ") + supported;
  const std::string head =
      std::string("Instrument ID query failed.  ") + (simulate ? "Simulation " : "") + "Model '" + model +
      "' not supported.  Supported models: ";
  // The logger may be null; "%1%" is filled with the joined list.
  if (logger) logger->Log(Quenly::LogLevel::Error, "  " + head + "%1%", list);
  // A constructor that throws never reaches its own destructor, so the I/O is closed here before
  // the throw.
  driverSupport->Close();
  throw std::runtime_error(head + list);
}

void OrvixZad::InstallServiceRequestHandler(bool simulate) {
  if (simulate) return;
  auto io = driverSupport->GetIoSupport()->GetIo();
  if (!SupportsServiceRequests(io->GetResourceInfo())) return;
  // The target holds its own references to the event and logger, which keeps them alive for a
  // running delivery.
  auto target = std::make_shared<ServiceRequestTarget>(ServiceRequestTarget{serviceRequestEvent, logger});
  io->InstallSrqHandler(target, &OrvixZad::OnServiceRequestFromIo);
  // Set only after installation returns, so the destructor withdraws only a registration that
  // exists.
  serviceRequestTarget = std::move(target);
}

std::shared_ptr<OstrelLibraries::ScpiIoSupport::ScpiFormattedIo> OrvixZad::GetFormattedIo() const {
  return driverSupport->GetIoSupport()->GetFormattedIo();
}

void OrvixZad::Close() { driverSupport->Close(); }

// The event is held for the whole raise: a subscriber may release the session meanwhile.
void OrvixZad::OnServiceRequest(void* instance, int statusByte) {
  if ((statusByte & kRequestServiceBit) == 0) return;
  const Orvix::ServiceRequestEventArgs args(static_cast<Orvix::StatusByteFlags>(statusByte));
  // Copying the shared pointer keeps the event alive until Raise returns.
  const auto event = static_cast<OrvixZad*>(instance)->serviceRequestEvent;
  event->Raise(args);
}

void OrvixZad::OnServiceRequestFromIo(void* instance, int statusByte) {
  if ((statusByte & kRequestServiceBit) == 0) return;
  const auto* target = static_cast<ServiceRequestTarget*>(instance);
  const Orvix::ServiceRequestEventArgs args(static_cast<Orvix::StatusByteFlags>(statusByte));
  target->event->RaiseCatching(args, target->logger);
}

}  // namespace Morvane::Zad
