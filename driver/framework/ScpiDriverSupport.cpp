/*
 * Implements the IEEE 488.2 common operations over the session's SCPI I/O. Each exchange goes
 * through Query, which writes one command and reads one reply. Replies are cut with SplitAtCommas,
 * and a numeric first piece is read with StolInt32 inside ParseReply. A simulated session answers
 * identity, error and self-test queries itself, but its reset still goes to the I/O. The status
 * check runs only while its switch is on.
 */
#include "driver/framework/ScpiDriverSupport.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "driver/framework/DriverOptions.h"

namespace Morvane::OstrelLibraries {

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // "a,b" gives a comma at 1, so "a" is pushed and start becomes 2. No comma follows, so "b" is
  // pushed after the loop. Empty text gives {""}, so there is always at least one piece.
  for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

ScpiDriverSupport::ScpiDriverSupport(bool, bool, const SessionSettings& settings,
                                     const std::shared_ptr<IoSupport>& ioSupport)
    : settings(settings), ioSupport(ioSupport), queryInstrumentStatus(settings.queryInstrumentStatus) {
  // When simulating, the four identity fields stay empty; the getters return fixed values instead.
  if (!settings.simulate) QueryIdentity();
}

std::string ScpiDriverSupport::Query(ScpiIoSupport::IScpiIo& io, const std::string& command) {
  io.WriteString(command);
  return io.ReadString();
}

// The answer also marks, should the session fall out of step, where stale answers end.
void ScpiDriverSupport::QueryIdentity() {
  auto& io = *ioSupport->GetIo();
  const std::string identity = Query(io, "*IDN?");
  io.SetIdentityResponse(identity);
  const auto pieces = SplitAtCommas(identity);
  std::string* fields[] = {&manufacturer, &model, &serialNumber, &firmwareRevision};
  // Pieces past the fourth are ignored. "M,X,,1.0" keeps the earlier serial number and sets the
  // rest.
  for (std::size_t i = 0; i < pieces.size() && i < std::size(fields); ++i)
    if (!pieces[i].empty()) *fields[i] = pieces[i];
}

std::string ScpiDriverSupport::GetInstrumentManufacturer() const {
  return settings.simulate ? "Morvane Technologies" : manufacturer;
}

std::string ScpiDriverSupport::GetInstrumentModel() const { return settings.simulate ? settings.model : model; }

std::string ScpiDriverSupport::GetInstrumentSerialNumber() const {
  return settings.simulate ? "Sim0000" : serialNumber;
}

std::string ScpiDriverSupport::GetInstrumentFirmwareRevision() const {
  return settings.simulate ? "Sim.0.0.0" : firmwareRevision;
}

IviErrorQueryResult ScpiDriverSupport::QueryError() {
  if (settings.simulate) return {0, "No error"};
  auto& io = *ioSupport->GetIo();
  const auto pieces = SplitAtCommas(Query(io, "SYST:ERR?"));
  // pieces[0] always exists, because the split yields at least one piece.
  return {ParseReply(io, [&] { return StolInt32(pieces[0]); }), pieces.size() >= 2 ? pieces[1] : std::string()};
}

int ScpiDriverSupport::RaiseTimeout(ScpiIoSupport::IScpiIo& io, int timeoutMs) {
  const int previous = io.GetTimeout();
  // With a current time-out of 2000 and a request of 5000, this sets 5000 and returns 2000. With a
  // current time-out of 10000, nothing changes and -1 is returned.
  if (previous >= timeoutMs) return -1;
  io.SetTimeout(timeoutMs);
  return previous;
}

// A raised time-out is put back only after success; after a failure the longer one stays.
void ScpiDriverSupport::ResetInstrument(int timeoutMs) {
  auto io = ioSupport->GetIo();
  // Only a simulated session clears the I/O before the reset exchange.
  if (settings.simulate) io->Clear();
  const int previous = RaiseTimeout(*io, timeoutMs);
  Query(*io, "*RST;*OPC?");
  if (previous != -1) io->SetTimeout(previous);
}

IviSelfTestResult ScpiDriverSupport::QuerySelfTest(int timeoutMs) {
  if (settings.simulate) return {0, "Self test passed."};
  auto io = ioSupport->GetIo();
  const int previous = RaiseTimeout(*io, timeoutMs);
  const auto pieces = SplitAtCommas(Query(*io, "*TST?"));
  IviSelfTestResult result{ParseReply(*io, [&] { return StolInt32(pieces[0]); }), {}};
  if (pieces.size() >= 2)
    result.Message = pieces[1];
  else
    result.Message = result.Code == 0 ? "Self test passed" : "Self test failed";
  // As in ResetInstrument, a failed exchange or parse leaves the raised time-out in place.
  if (previous != -1) io->SetTimeout(previous);
  return result;
}

void ScpiDriverSupport::WaitForOpc(int timeoutMs) {
  auto io = ioSupport->GetIo();
  const int previous = io->GetTimeout();
  try {
    // Unlike RaiseTimeout, this sets the time-out even when it is shorter. The previous value is
    // restored on both paths.
    io->SetTimeout(timeoutMs);
    Query(*io, "*OPC?");
    io->SetTimeout(previous);
  } catch (const std::exception&) {
    // Give the instrument a moment, then leave it and the connection in a known state.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    io->SetTimeout(previous);
    io->Clear();
    io->WriteString("");
    io->WriteString("*CLS");
    // An exception from the recovery steps above escapes instead of the original.
    throw;
  }
}

void ScpiDriverSupport::CheckInstrumentError() {
  // With the switch off, no exchange happens at all.
  if (!queryInstrumentStatus) return;
  long long status = 0;
  try {
    auto formattedIo = ioSupport->GetFormattedIo();
    formattedIo->SetCommand("*ESR?");
    formattedIo->SendCommand();
    formattedIo->ReadResponse();
    status = formattedIo->ReadInt64();
  } catch (const std::runtime_error&) {
    ioSupport->GetIo()->Clear();
    throw;
  }
  // Query, device-dependent, execution and command error bits of the standard event register.
  constexpr long long kErrorBits = 0x04 | 0x08 | 0x10 | 0x20;
  // 0x24 throws because its 0x20 bit is set. 0x01, the operation-complete bit alone, passes.
  if ((status & kErrorBits) != 0)
    throw std::runtime_error("Instrument error detected.  Use ErrorQuery() to determine the error(s).");
}

void ScpiDriverSupport::Close() { ioSupport->Close(); }

}  // namespace Morvane::OstrelLibraries
