#include "driver/features/services/OrvixDisplayImpl.h"

#include "driver/features/services/DisplayRows.h"
#include "driver/io/ScpiText.h"

namespace Morvane::Orvix {

using namespace DisplayRows;
using OstrelLibraries::ScpiIoSupport::QuoteScpiString;

OrvixDisplayImpl::~OrvixDisplayImpl() = default;

void OrvixDisplayImpl::ClearText() { Act(kClearText); }
bool OrvixDisplayImpl::GetEnabled() const { return Get<bool>(kEnabled); }
void OrvixDisplayImpl::SetEnabled(bool value) { Set(kEnabled, value); }
std::string OrvixDisplayImpl::GetText() { return Get<std::string>(kText); }
DisplayFocus OrvixDisplayImpl::GetFocus() { return Get<DisplayFocus>(kFocus); }
void OrvixDisplayImpl::SetFocus(DisplayFocus value) { Set(kFocus, value); }
DisplayView OrvixDisplayImpl::GetView() { return Get<DisplayView>(kView); }
void OrvixDisplayImpl::SetView(DisplayView value) { Set(kView, value); }
DisplayARBRateUnits OrvixDisplayImpl::GetARBRateUnit() { return Get<DisplayARBRateUnits>(kARBRateUnit); }
void OrvixDisplayImpl::SetARBRateUnit(DisplayARBRateUnits value) { Set(kARBRateUnit, value); }
DisplayPulseUnits OrvixDisplayImpl::GetPulseUnit() { return Get<DisplayPulseUnits>(kPulseUnit); }
void OrvixDisplayImpl::SetPulseUnit(DisplayPulseUnits value) { Set(kPulseUnit, value); }
DisplayRateUnits OrvixDisplayImpl::GetRateUnit() { return Get<DisplayRateUnits>(kRateUnit); }
void OrvixDisplayImpl::SetRateUnit(DisplayRateUnits value) { Set(kRateUnit, value); }
DisplaySweepRange OrvixDisplayImpl::GetSweepRangeMode() { return Get<DisplaySweepRange>(kSweepRangeMode); }
void OrvixDisplayImpl::SetSweepRangeMode(DisplaySweepRange value) { Set(kSweepRangeMode, value); }
DisplayVoltageRange OrvixDisplayImpl::GetVoltageRangeMode() { return Get<DisplayVoltageRange>(kVoltageRangeMode); }
void OrvixDisplayImpl::SetVoltageRangeMode(DisplayVoltageRange value) { Set(kVoltageRangeMode, value); }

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
