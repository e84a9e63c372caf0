#include "driver/features/channel/ChannelNodes.h"

#include "driver/features/channel/OutputChannelOutputListRows.h"

// A channel's frequency list: the frequencies (Hz) stepped through in list frequency mode, the
// dwell time on each, and the point counts. The list travels as comma-separated numbers in both
// directions; each transfer sets the session's shared array format to list itself.

namespace Morvane::Orvix {

using namespace OutputChannelOutputListRows;

namespace {
constexpr int kListFormat = 0;  // the formatted I/O's comma-separated array format
}  // namespace

// The array format is set before the command is built: the arguments are formatted as added.
template <class List>
void OrvixOutputChannelOutputListImpl::WriteList(const List& frequencyList) {
  const OperationName operation("SetFrequencyList");
  TraceCall(kNode, operation, kListArgumentName, frequencyList);
  Gate(kSingleChannelModels, operation, Model());
  session->GetFormattedIo()->mArrayFormat = kListFormat;
  auto io = StartCommand(kFrequencyListCommand, false);
  AddArgument(*io, frequencyList);
  io->SendCommand();
  CheckStatus();
}

// The array format is set after the query is sent, so whatever format another node left
// behind does not matter for the answer.
template <class List>
void OrvixOutputChannelOutputListImpl::ReadList(List& frequencyList) {
  const OperationName operation("GetFrequencyList");
  TraceCall(kNode, operation);
  Gate(kSingleChannelModels, operation, Model());
  auto io = StartCommand(kFrequencyListCommand, true);
  io->SendCommand();
  io->mArrayFormat = kListFormat;
  io->ReadResponse();
  io->ReadDoubleArray(frequencyList);
  CheckStatus();
  TraceReturned("ret", frequencyList);
}

// A caller's array shorter than the list read grows through its own Resize (an array that
// cannot grow throws before anything is written into it); a longer one keeps its size and
// the elements past the list.
void OrvixOutputChannelOutputListImpl::GetFrequencyList(Quenly::AnyVector<double>& frequencyList) {
  ReadList(frequencyList);
}
std::vector<double> OrvixOutputChannelOutputListImpl::GetFrequencyList() {
  std::vector<double> frequencyList;
  ReadList(frequencyList);
  return frequencyList;
}
void OrvixOutputChannelOutputListImpl::SetFrequencyList(const std::vector<double>& frequencyList) {
  WriteList(frequencyList);
}
void OrvixOutputChannelOutputListImpl::SetFrequencyList(const Quenly::AnyVector<double>& frequencyList) {
  WriteList(frequencyList);
}

void OrvixOutputChannelOutputListImpl::SetDwellTime(const std::chrono::duration<double>& value) {
  Set(kDwellTime, value);
}
void OrvixOutputChannelOutputListImpl::SetDwellTime(MaxMinDef value) { SetLimit(kDwellTime, value); }
std::chrono::duration<double> OrvixOutputChannelOutputListImpl::GetDwellTime() {
  return Get<std::chrono::duration<double>>(kDwellTime);
}
std::chrono::duration<double> OrvixOutputChannelOutputListImpl::GetDwellTime(MaxMinDef value) {
  // Default is refused before any emulation could run.
  return GetLimit<std::chrono::duration<double>>(kDwellTime, value, [] {});
}

ORVIX_BIND(OrvixOutputChannelOutputList, FrequencyPoints, kFrequencyPoints)
ORVIX_BIND(OrvixOutputChannelOutputList, FrequencyPointsMax, kFrequencyPointsMax)
ORVIX_BIND(OrvixOutputChannelOutputList, FrequencyPointsMin, kFrequencyPointsMin)

}  // namespace Morvane::Orvix
