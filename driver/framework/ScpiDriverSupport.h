#pragma once

// What any IEEE 488.2 instrument driver needs besides the instrument's own commands: identity,
// error query, reset, self test, waiting for operation complete, and the status check that
// operations run after their exchange. A simulated session answers the queries itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/framework/IviResults.h"
#include "driver/io/ScpiIoSupport.h"
#include "logging/ILogger.h"

namespace Morvane::OstrelLibraries {

// The session's settings, copied whole into the driver support.
struct ORVIX_API SessionSettings {
  SessionSettings(const std::string& model, const std::vector<std::string>& supportedModels,
                  bool queryInstrumentStatus, bool simulate, const std::shared_ptr<Quenly::ILogger>& logger,
                  std::uint32_t traceArraySizeMax)
      : model(model), supportedModels(supportedModels), queryInstrumentStatus(queryInstrumentStatus),
        simulate(simulate), logger(logger), traceArraySizeMax(traceArraySizeMax) {}

  std::string model;  // reported when simulating
  std::vector<std::string> supportedModels;
  bool queryInstrumentStatus;
  bool simulate;
  std::shared_ptr<Quenly::ILogger> logger;
  std::uint32_t traceArraySizeMax;
};

class ORVIX_API ScpiDriverSupport {
 public:
  using IoSupport = ScpiIoSupport::ScpiIoSupport;

  // The two flags are accepted and not used. Unless simulating, sends "*IDN?" (QueryIdentity).
  ScpiDriverSupport(bool idQuery, bool reset, const SessionSettings& settings,
                    const std::shared_ptr<IoSupport>& ioSupport);

  // "*IDN?": manufacturer, model, serial number and firmware revision, split at every comma;
  // an empty piece leaves its field as it was.
  void QueryIdentity();
  // Simulated: "Morvane Technologies", the Model option, "Sim0000", "Sim.0.0.0".
  [[nodiscard]] std::string GetInstrumentManufacturer() const;
  [[nodiscard]] std::string GetInstrumentModel() const;
  [[nodiscard]] std::string GetInstrumentSerialNumber() const;
  [[nodiscard]] std::string GetInstrumentFirmwareRevision() const;

  // "SYST:ERR?" => code and message (the part before a comma in the message, quotes kept).
  IviErrorQueryResult QueryError();
  // "*RST;*OPC?" with the time-out raised to at least timeoutMs for the exchange.
  void ResetInstrument(int timeoutMs);
  // "*TST?" with the time-out raised to at least timeoutMs.
  IviSelfTestResult QuerySelfTest(int timeoutMs);
  // "*OPC?" with exactly timeoutMs; on failure the I/O is cleared and "*CLS" sent before the
  // failure is passed on.
  void WaitForOpc(int timeoutMs);
  // When the switch is on: "*ESR?", and any error bit (0x3C) throws "Instrument error detected.  Use
  // ErrorQuery() to determine the error(s).".
  void CheckInstrumentError();
  void Close();

  [[nodiscard]] bool GetQueryInstrumentStatus() const { return queryInstrumentStatus; }
  void SetQueryInstrumentStatus(bool value) { queryInstrumentStatus = value; }
  [[nodiscard]] const SessionSettings& GetSettings() const { return settings; }
  [[nodiscard]] const std::shared_ptr<IoSupport>& GetIoSupport() const { return ioSupport; }

 private:
  // Raises the I/O time-out to timeoutMs when it is smaller; the previous value, or -1 when unchanged.
  int RaiseTimeout(ScpiIoSupport::IScpiIo& io, int timeoutMs);
  std::string Query(ScpiIoSupport::IScpiIo& io, const std::string& command);

  SessionSettings settings;
  std::shared_ptr<IoSupport> ioSupport;
  std::string manufacturer;
  std::string model;
  std::string serialNumber;
  std::string firmwareRevision;
  bool queryInstrumentStatus;
};

// Every piece between commas, empty ones kept, nothing trimmed: "a,,b" => {"a", "", "b"}.
ORVIX_API std::vector<std::string> SplitAtCommas(const std::string& text);

}  // namespace Morvane::OstrelLibraries
