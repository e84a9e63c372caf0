#include "driver/features/services/ServiceNodes.h"

#include "driver/features/services/DisplayRows.h"
#include "driver/io/ScpiText.h"

// The front-panel display: on or off, a text message, the channel in front, the layout, the
// units the panel shows, and the screen dump (a PNG or BMP image read as one block).

namespace Morvane::Orvix {

using namespace DisplayRows;
using OstrelLibraries::ScpiIoSupport::QuoteScpiString;

ORVIX_BIND(OrvixDisplay, ClearText, kClearText)
ORVIX_BIND(OrvixDisplay, Enabled, kEnabled)
std::string OrvixDisplayImpl::GetText() { return Get<std::string>(kText); }
ORVIX_BIND(OrvixDisplay, Focus, kFocus)
ORVIX_BIND(OrvixDisplay, View, kView)
ORVIX_BIND(OrvixDisplay, ARBRateUnit, kARBRateUnit)
ORVIX_BIND(OrvixDisplay, PulseUnit, kPulseUnit)
ORVIX_BIND(OrvixDisplay, RateUnit, kRateUnit)
ORVIX_BIND(OrvixDisplay, SweepRangeMode, kSweepRangeMode)
ORVIX_BIND(OrvixDisplay, VoltageRangeMode, kVoltageRangeMode)

// The text as one quoted SCPI string.
void OrvixDisplayImpl::SetText(const std::string& value) {
  const OperationName operation("Set", kText.name);
  TraceCall(kNode, operation, kText.valueName, value);
  Gate(kText.refused, operation, Model());
  const std::string quoted = QuoteScpiString(value);
  auto io = StartCommand(kText.command, false);
  io->AddArgument(quoted);
  io->SendCommand();
  CheckStatus();
}

// The image into the caller's array (grown when shorter, never shrunk, its tail kept). The
// I/O time-out is 20000 ms for the transfer and restored afterwards; when the query or its
// reply fails, the I/O is cleared first and the failure passes on; a reply that is no
// definite-length block fails too, with the array unchanged. PNG on the STU models:
// std::invalid_argument "Invalid Argument", nothing sent.
void OrvixDisplayImpl::GetScreenDump(HCopyDataFormat dataFormat, Quenly::AnyVector<unsigned char>& data) {
  ReadScreenDump(dataFormat, [&data](FormattedIo& io) { io.ReadByteBlock(data); });
  TraceReturned("ret", data);
}

std::vector<unsigned char> OrvixDisplayImpl::GetScreenDump(HCopyDataFormat dataFormat) {
  std::vector<unsigned char> data;
  ReadScreenDump(dataFormat, [&data](FormattedIo& io) { io.ReadByteBlock(data); });
  return Returned("ret", std::move(data));
}

template <class ReadInto>
void OrvixDisplayImpl::ReadScreenDump(HCopyDataFormat dataFormat, ReadInto&& read) {
  TraceCall(kNode, kScreenDump, "dataFormat", dataFormat);
  const std::string model = Model();
  Gate(kSingleChannelModels, kScreenDump, model);
  if (dataFormat == HCopyDataFormat::PNG && kStuModels.Contains(model)) throw std::invalid_argument(kInvalidArgument);
  session->GetFormattedIo()->mArrayFormat = 1;
  auto io = StartCommand(kScreenDumpFormat, false);
  AddArgument(*io, dataFormat);
  io->SendCommand();

  const auto raw = RawIo();
  const int previousTimeout = raw->GetTimeout();
  raw->SetTimeout(kScreenDumpTimeoutMs);
  try {
    io = StartCommand(kScreenDumpData, true);
    io->SendCommand();
    io->ReadResponse();
  } catch (...) {
    // The rest of a block the instrument may still be sending must not answer the next query.
    try {
      raw->Clear();
    } catch (...) {
    }
    raw->SetTimeout(previousTimeout);
    throw;
  }
  try {
    read(*io);  // the response is read whole: nothing left to clear
  } catch (...) {
    raw->SetTimeout(previousTimeout);
    throw;
  }
  raw->SetTimeout(previousTimeout);
  CheckStatus();
}

}  // namespace Morvane::Orvix
