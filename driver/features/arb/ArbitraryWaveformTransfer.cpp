// The arbitrary waveform node's downloads, selection, storage and setters.
//
// The downloads hand the caller's bytes unchanged to the formatted I/O (never scaled, reordered
// or checked; the byte order setting does not apply to bytes): samples wider than a byte are
// packed by the caller, most significant byte first after "FORM:BORD NORM". Only LoadData checks
// the instrument status afterwards; the block downloads leave an instrument error to the next
// operation that checks, or to ErrorQuery().

#include <stdexcept>

#include "driver/features/arb/ArbNodes.h"
#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformRows.h"
#include "driver/io/DefiniteLengthBlock.h"
#include "driver/io/ScpiText.h"

namespace Morvane::Orvix {

using namespace ArbitraryWaveformRows;
using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using Seconds = std::chrono::duration<double>;
using Bytes = std::vector<unsigned char>;
using ByteArray = Quenly::AnyVector<unsigned char>;
using ArbTrace::TracedArray;
using OstrelLibraries::ScpiIoSupport::CheckBlockByteCount;
using OstrelLibraries::ScpiIoSupport::CheckScpiName;
using OstrelLibraries::ScpiIoSupport::QuoteScpiString;

namespace {

// Sent as a command of its own before the data command in LoadNamed and LoadDual; LoadValues and
// LoadCodes never send it.
constexpr const char* kByteOrderCommand = "FORM:BORD NORM";
// The first argument of DATA and DATA:DAC on the multi-channel models, sent ahead of the data.
constexpr const char* kVolatile = "VOLATILE";

}  // namespace

// ---- downloads ----

template <class Data>
void ArbWaveform::LoadNamed(const char* operation, const char* command, const std::string& name, const Data& data) {
  // Tracing comes first, then the model gate, the name check and the byte count check, so nothing
  // is sent and the array format is not changed until all of them pass.
  TraceCall(kNode, operation, "name", name, "data", TracedArray(data));
  Gate(kSingleChannelModels, operation, Model());
  CheckScpiName(name);
  // For byte data the element count is the byte count.
  CheckBlockByteCount(TracedArray(data).count);
  // This is set on the session's shared formatted I/O, not on one command, so it stays in force
  // for later commands; byte blocks use 1, LoadValues uses 0 for floats.
  this->session->GetFormattedIo()->mArrayFormat = 1;
  StartCommand(kByteOrderCommand, false)->SendCommand();
  auto io = StartCommand(command, false);
  // The name goes out unquoted, exactly as checked above.
  io->AddArgument(name);
  io->AddArgument(data);
  io->SendCommand();
}

// A format outside its table fails after "FORM:BORD NORM" has gone out, before any data.
template <class Data>
void ArbWaveform::LoadDual(const char* operation, const char* command, bool quoteName, DualArbFormat format,
                           const std::string& name, const Data& data) {
  TraceCall(kNode, operation, "format", format, "name", name, "data", TracedArray(data));
  Gate(kSingleChannelModels, operation, Model());
  // The DAC variant quotes the name, while the other sends the string CheckScpiName returns;
  // either way the name is handled before the byte count check.
  const std::string sentName = quoteName ? QuoteScpiString(name) : CheckScpiName(name);
  CheckBlockByteCount(TracedArray(data).count);
  this->session->GetFormattedIo()->mArrayFormat = 1;
  StartCommand(kByteOrderCommand, false)->SendCommand();
  // The sample order goes out as its own command between the byte order command and the data
  // command.
  auto io = StartCommand("SOUR{0}:DATA:ARB2:FORM", false);
  AddArgument(*io, format);
  io->SendCommand();
  io = StartCommand(command, false);
  io->AddArgument(sentName);
  io->AddArgument(data);
  io->SendCommand();
}

// The float download of the multi-channel models sends no byte order command and makes no byte
// count check; for example, a vector of three floats goes out as "DATA VOLATILE," followed by the
// three values.
template <class Data>
void ArbWaveform::LoadValues(const Data& data) {
  TraceCall(kNode, "LoadData", "data", TracedArray(data));
  Gate(kMultiChannelModels, "LoadData", Model());
  this->session->GetFormattedIo()->mArrayFormat = 0;
  auto io = StartCommand("DATA", false);
  io->AddArgument(kVolatile);
  io->AddArgument(data);
  io->SendCommand();
  CheckStatus();
}

template <class Data>
void ArbWaveform::LoadCodes(const Data& data) {
  TraceCall(kNode, "LoadDataDAC", "data", TracedArray(data));
  Gate(kMultiChannelModels, "LoadDataDAC", Model());
  // The count check runs before the array format is changed.
  CheckBlockByteCount(TracedArray(data).count);
  this->session->GetFormattedIo()->mArrayFormat = 1;
  auto io = StartCommand("DATA:DAC", false);
  io->AddArgument(kVolatile);
  io->AddArgument(data);
  io->SendCommand();
}

// Each pair of overloads differs only in its container, and both share one template instantiation
// per container type.
void ArbWaveform::LoadArbWaveform(const std::string& name, const Bytes& data) {
  LoadNamed("LoadArbWaveform", "SOUR{0}:DATA:ARB", name, data);
}
void ArbWaveform::LoadArbWaveform(const std::string& name, const ByteArray& data) {
  LoadNamed("LoadArbWaveform", "SOUR{0}:DATA:ARB", name, data);
}
void ArbWaveform::LoadArbWaveformDAC(const std::string& name, const Bytes& data) {
  LoadNamed("LoadArbWaveformDAC", "SOUR{0}:DATA:ARB:DAC", name, data);
}
void ArbWaveform::LoadArbWaveformDAC(const std::string& name, const ByteArray& data) {
  LoadNamed("LoadArbWaveformDAC", "SOUR{0}:DATA:ARB:DAC", name, data);
}
// The plain dual download sends the name unquoted, while the DAC form below passes true to quote
// it.
void ArbWaveform::LoadDualArbWaveform(DualArbFormat format, const std::string& name, const Bytes& data) {
  LoadDual("LoadDualArbWaveform", "SOUR{0}:DATA:ARB2", false, format, name, data);
}
void ArbWaveform::LoadDualArbWaveform(DualArbFormat format, const std::string& name, const ByteArray& data) {
  LoadDual("LoadDualArbWaveform", "SOUR{0}:DATA:ARB2", false, format, name, data);
}
void ArbWaveform::LoadDualArbWaveformDAC(DualArbFormat format, const std::string& name, const Bytes& data) {
  LoadDual("LoadDualArbWaveformDAC", "SOUR{0}:DATA:ARB2:DAC", true, format, name, data);
}
void ArbWaveform::LoadDualArbWaveformDAC(DualArbFormat format, const std::string& name, const ByteArray& data) {
  LoadDual("LoadDualArbWaveformDAC", "SOUR{0}:DATA:ARB2:DAC", true, format, name, data);
}
// LoadData and LoadDataDAC reach only the multi-channel gate, unlike the named downloads above,
// which reach only the single-channel one.
void ArbWaveform::LoadData(const std::vector<float>& data) { LoadValues(data); }
void ArbWaveform::LoadData(const Quenly::AnyVector<float>& data) { LoadValues(data); }
void ArbWaveform::LoadDataDAC(const Bytes& data) { LoadCodes(data); }
void ArbWaveform::LoadDataDAC(const ByteArray& data) { LoadCodes(data); }

// ---- selection and storage ----

void ArbWaveform::SendQuotedName(const char* operation, const char* traceName, const char* command,
                                 const std::string& name) {
  // traceName lets the trace show the caller's own parameter spelling ("filename" or "fileName").
  TraceCall(kNode, operation, traceName, name);
  Gate(kSingleChannelModels, operation, Model());
  // Quoting takes the place of CheckScpiName here, so a name with quotes or commas is still
  // accepted.
  const std::string quoted = QuoteScpiString(name);
  auto io = StartCommand(command, false);
  io->AddArgument(quoted);
  io->SendCommand();
  CheckStatus();
}

void ArbWaveform::OpenArbWaveform(const std::string& filename) {
  SendQuotedName("OpenArbWaveform", "filename", "MMEM:LOAD:DATA", filename);
}
void ArbWaveform::SelectArbWaveform(const std::string& fileName) {
  SendQuotedName("SelectArbWaveform", "fileName", "SOUR{0}:FUNC:ARB", fileName);
}
void ArbWaveform::StoreArbWaveform(const std::string& fileName) {
  // The {0} placeholder stays in the command text for StartCommand, as in the SOUR{0} commands.
  SendQuotedName("StoreArbWaveform", "fileName", "MMEM:STOR:DATA{0}", fileName);
}

ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, SynchronizeArbs, kSynchronizeArbs)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, SetFunctionUser, kFunctionUser)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, QueryWaveform, kQueryWaveform)

// None selects the named waveform; any other memory is sent by its keyword, without the name.
void ArbWaveform::SelectWaveform(const std::string& name, MemoryType memory) {
  TraceCall(kNode, "SelectWaveform", "name", name, "memory", memory);
  Gate(kMultiChannelModels, "SelectWaveform", Model());
  // With MemoryType::None and the name "MYARB", the command sent is "FUNC:USER MYARB"; with any
  // other memory the name is neither checked nor sent, only the keyword of that memory.
  const std::string argument = memory == MemoryType::None ? CheckScpiName(name) : RtEnumOf<MemoryType>(memory).ToString();
  auto io = StartCommand("FUNC:USER", false);
  io->AddArgument(argument);
  io->SendCommand();
  CheckStatus();
}

// ---- settings of the arbitrary function ----

void ArbWaveform::SetFrequency(double value) { Set(kFrequency, value); }
// Each MaxMinDef overload writes the same row as its value overload, but through SetLimit.
void ArbWaveform::SetFrequency(MaxMinDef value) { SetLimit(kFrequency, value); }
// The period is a double-valued duration in seconds.
void ArbWaveform::SetPeriod(const Seconds& value) { Set(kPeriod, value); }
void ArbWaveform::SetPeriod(MaxMinDef value) { SetLimit(kPeriod, value); }
void ArbWaveform::SetPhase(double value) { Set(kPhase, value); }
void ArbWaveform::SetPhase(MaxMinDef value) { SetLimit(kPhase, value); }
void ArbWaveform::SetAdvanceClockSource(ArbAdvanceClockSource value) { Set(kAdvanceClockSource, value); }
// Interpolation takes an ArbWaveformInterpolation value, not a bool, despite the Enabled name.
void ArbWaveform::SetInterpolationEnabled(ArbWaveformInterpolation value) { Set(kInterpolationEnabled, value); }
void ArbWaveform::SetSymmetricAmplitude(double value) { Set(kSymmetricAmplitude, value); }
// The phase unit is a setting of its own, separate from the phase value set through SetPhase.
void ArbWaveform::SetPhaseUnit(AngleUnits value) { Set(kPhaseUnit, value); }

}  // namespace Morvane::Orvix
