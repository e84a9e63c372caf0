#include "driver/features/arb/ArbNodes.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "driver/features/arb/OutputChannelOutputFunctionArbitraryWaveformRows.h"
#include "driver/io/DefiniteLengthBlock.h"
#include "driver/io/ScpiText.h"

// The arbitrary waveform node of a channel's output function: the waveform memory (catalogs,
// free points, copy, delete, clear), the attributes of stored waveforms, the settings of the
// arbitrary function, waveform downloads and sequences. Parent of the sample-rate node and the
// dual arbitrary waveform corrections.
//
// Its operations live in three files: this node's settings, memory, attributes and sequences in
// OrvixOutputChannelOutputFunctionArbitraryWaveformImpl.cpp, the downloads, selection and
// storage in ArbitraryWaveformTransfer.cpp. Array arguments trace through ArbTraceText.h.

namespace Morvane::Orvix {

using namespace ArbitraryWaveformRows;
using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using Seconds = std::chrono::duration<double>;
using OstrelLibraries::ScpiIoSupport::CheckBlockByteCount;
using OstrelLibraries::ScpiIoSupport::CheckScpiName;
using OstrelLibraries::ScpiIoSupport::kMaxBlockBytes;
using OstrelLibraries::ScpiIoSupport::QuoteScpiString;

namespace {

constexpr const char* kSequenceCommand = "SOUR{0}:DATA:SEQ";

void Append(std::vector<unsigned char>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

using NumberBuffer = std::array<char, 400>;  // the longest double in fixed notation with six decimals fits

// A repeat count as C's "%f" writes it (fixed, six decimals), whatever the process locale.
std::string_view FixedSix(double value, NumberBuffer& buffer) {
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6).ptr;
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

// A marker point as C's "%d" writes it.
std::string_view Decimal(int value, NumberBuffer& buffer) {
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

// The keyword of a play control or marker mode; a value outside its table throws the keyword
// lookup's failure.
template <class E>
std::string Keyword(E value) {
  return RtEnumOf<E>(value).ToString();
}

// "<keyword>"
template <class E>
void AppendQuotedKeyword(std::vector<unsigned char>& out, E value) {
  out.push_back('"');
  Append(out, Keyword(value));
  out.push_back('"');
}

// A byte count held at the first figure no block can carry: past it the answer is "too long"
// whatever the exact figure, and no sum or product can wrap.
class BlockByteCount {
 public:
  static constexpr std::uint64_t kTooLong = kMaxBlockBytes + 1;

  void Add(std::uint64_t bytes) { total_ = std::min(total_ + std::min(bytes, kTooLong), kTooLong); }
  void Add(std::uint64_t bytes, std::uint64_t times) {
    Add(times != 0 && bytes > kTooLong / times ? kTooLong : bytes * times);
  }
  std::uint64_t Total() const { return total_; }

 private:
  std::uint64_t total_ = 0;
};

// The byte count of the descriptor BuildSequence writes, without writing it: exact below the
// block limit, BlockByteCount::kTooLong from there on. It makes the build's checks in the build's
// order (a name that could end the message, a keyword outside its table), so a descriptor is
// refused as too long only where its build would have got that far. The steps go round arbName's
// names, so each name is quoted once, in the first round: the names' share is so many whole
// rounds plus the names that a last, unfinished round reaches. Time and memory follow the
// arguments, not the descriptor.
std::uint64_t SequenceBytes(const std::string& sequenceName, const std::string& arbName,
                            const ArbTrace::ArrayView<double>& repeatCount,
                            const ArbTrace::ArrayView<ArbitraryPlayControl>& playControl,
                            const ArbTrace::ArrayView<ArbitraryMarkerMode>& markerMode,
                            const ArbTrace::ArrayView<int>& markerPoint) {
  const std::size_t steps = markerPoint.count;
  BlockByteCount bytes;
  bytes.Add(QuoteScpiString(sequenceName).size() + 1);  // "<sequenceName>",
  const std::size_t names = static_cast<std::size_t>(std::count(arbName.begin(), arbName.end(), ',')) + 1;
  BlockByteCount round;      // the quoted names of one whole round
  BlockByteCount lastRound;  // those of the names the round left unfinished reaches
  std::size_t position = 0;  // start of the next name in arbName
  NumberBuffer number;
  for (std::size_t i = 0; i < steps; ++i) {
    if (i < names) {
      const std::size_t comma = std::min(arbName.find(',', position), arbName.size());
      const std::size_t quoted = QuoteScpiString(arbName.substr(position, comma - position)).size();
      position = comma + 1;
      round.Add(quoted);
      if (i < steps % names) lastRound.Add(quoted);
    }
    // The step but its name: ,<repeat count>,"<play control>","<marker mode>",<marker point>, and
    // the comma before every step but the first.
    bytes.Add((i > 0 ? 1 : 0) + 4 + FixedSix(repeatCount.data[i], number).size() +
              Keyword(playControl.data[i]).size() + 2 + Keyword(markerMode.data[i]).size() + 2 +
              Decimal(markerPoint.data[i], number).size());
  }
  bytes.Add(round.Total(), steps / names);
  bytes.Add(lastRound.Total());
  return bytes.Total();
}

}  // namespace

// The sample-rate node comes first, then the corrections node, each initialized before its
// handle is bound.
void ArbWaveform::Initialize(bool flag) {
  AttachSRate(MakeChild<OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImpl>(flag));
  AttachDualArbCorrections(MakeChild<OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl>(flag));
}

// ---- settings of the arbitrary function ----

// Default: outside simulation the default is set first, so it stays set on the instrument.
double ArbWaveform::GetFrequency() const { return Get<double>(kFrequency); }
double ArbWaveform::GetFrequency(MaxMinDef value) {
  return GetLimit<double>(kFrequency, value, [this] { SetFrequency(MaxMinDef::Default); });
}
// Default as GetFrequency.
Seconds ArbWaveform::GetPeriod() { return Get<Seconds>(kPeriod); }
Seconds ArbWaveform::GetPeriod(MaxMinDef value) {
  return GetLimit<Seconds>(kPeriod, value, [this] { SetPeriod(MaxMinDef::Default); });
}
double ArbWaveform::GetPhase() const { return Get<double>(kPhase); }
// Default is refused ("Invalid Argument") by the row before the setter could be reached: there
// is no default emulation for the phase.
double ArbWaveform::GetPhase(MaxMinDef value) {
  return GetLimit<double>(kPhase, value, [this] { SetPhase(MaxMinDef::Default); });
}
ArbAdvanceClockSource ArbWaveform::GetAdvanceClockSource() { return Get<ArbAdvanceClockSource>(kAdvanceClockSource); }
ArbWaveformInterpolation ArbWaveform::GetInterpolationEnabled() {
  return Get<ArbWaveformInterpolation>(kInterpolationEnabled);
}
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, NumberOfPoints, kNumberOfPoints)
// The first token of the answer; "0" in simulation until set.
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, SelectedWaveform, kSelectedWaveform)
double ArbWaveform::GetSymmetricAmplitude() const { return Get<double>(kSymmetricAmplitude); }
AngleUnits ArbWaveform::GetPhaseUnit() { return Get<AngleUnits>(kPhaseUnit); }

// ---- waveform memory ----

ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, Clear, kClear)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, GetCatalog, kCatalog)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, AvailablePoints, kAvailablePoints)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, DeleteAllArbs, kDeleteAllArbs)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, GetCatalogNonVolatile, kCatalogNonVolatile)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, GetCatalogAll, kCatalogAll)
ORVIX_BIND(OrvixOutputChannelOutputFunctionArbitraryWaveform, AvailablePointsNonVolatile, kAvailablePointsNonVolatile)

// The destination goes out unquoted: a name that could end or split the command is refused.
void ArbWaveform::CopyData(const std::string& destination) {
  TraceCall(kNode, "CopyData", "destination", destination);
  Gate(kMultiChannelModels, "CopyData", Model());
  CheckScpiName(destination);
  auto io = StartCommand("DATA:COPY", false);
  io->AddArgument(destination);
  io->AddArgument("VOLATILE");
  io->SendCommand();
  CheckStatus();
}

void ArbWaveform::DeleteArbWaveform(const std::string& arbName) {
  TraceCall(kNode, "DeleteArbWaveform", "arbName", arbName);
  Gate(kMultiChannelModels, "DeleteArbWaveform", Model());
  CheckScpiName(arbName);
  auto io = StartCommand("DATA:DEL", false);
  io->AddArgument(arbName);
  io->SendCommand();
  CheckStatus();
}

// ---- attributes of a stored waveform ----

template <class R>
R ArbWaveform::Attribute(const char* operation, const char* bare, const char* channelForm,
                         const std::string& arbName) {
  TraceCall(kNode, operation, "arbName", arbName);
  std::shared_ptr<FormattedIo> io;
  if (IsSingleChannel(Model())) {
    CheckScpiName(arbName);
    io = StartCommand(bare, true);
    io->AddArgument(arbName);
  } else {
    const std::string quoted = QuoteScpiString(arbName);
    io = StartCommand(channelForm, true);
    io->AddArgument(quoted);
  }
  io->SendCommand();
  R result{};
  if constexpr (std::is_same_v<R, int>) {
    result = ReadInt(*io, IntRead::FromInt64).value;
  } else {
    result = Read<R>(*io);
  }
  CheckStatus();
  return Returned("ret", result);
}

// The attributes of a stored waveform, on every model: bare with the name unquoted on the
// single-channel models, else in the channel form with the name quoted.
double ArbWaveform::GetAverage(const std::string& arbName) {
  return Attribute<double>("GetAverage", "DATA:ATTR:AVER", "SOUR{0}:DATA:ATTR:AVER", arbName);
}
double ArbWaveform::GetCrestFactor(const std::string& arbName) {
  return Attribute<double>("GetCrestFactor", "DATA:ATTR:CFAC", "SOUR{0}:DATA:ATTR:CFAC", arbName);
}
int ArbWaveform::GetDataPoints(const std::string& arbName) {
  return Attribute<int>("GetDataPoints", "DATA:ATTR:POIN", "SOUR{0}:DATA:ATTR:POIN", arbName);
}
double ArbWaveform::GetPeakToPeak(const std::string& arbName) {
  return Attribute<double>("GetPeakToPeak", "DATA:ATTR:PTP", "SOUR{0}:DATA:ATTR:PTP", arbName);
}

// ---- sequences ----

template <class Bytes>
void ArbWaveform::SendSequence(const Bytes& blockDescriptor) {
  TraceCall(kNode, "CreateArbSequence", "blockDescriptor", ArbTrace::TracedArray(blockDescriptor));
  Gate(kSequenceRefused, "CreateArbSequence", Model());
  this->session->GetFormattedIo()->mArrayFormat = 1;
  auto io = StartCommand(kSequenceCommand, false);
  io->AddArgument(blockDescriptor);
  io->SendCommand();
  CheckStatus();
}

// A descriptor the caller built, sent as one block; the status check follows.
void ArbWaveform::CreateArbSequence(const std::vector<unsigned char>& blockDescriptor) { SendSequence(blockDescriptor); }
void ArbWaveform::CreateArbSequence(const Quenly::AnyVector<unsigned char>& blockDescriptor) {
  SendSequence(blockDescriptor);
}

// Builds the descriptor: "<sequenceName>", then per step (markerPoint's count)
// "<name>",<repeat count>,"<play control>","<marker mode>",<marker point>. The step names are
// arbName split at commas, used again from the first when there are fewer names than steps.
// Sent as one block without a status check, whatever the session's setting.
void ArbWaveform::CreateArbSequence(const std::string& sequenceName, const std::string& arbName,
                                    const std::vector<double>& repeatCount,
                                    const std::vector<ArbitraryPlayControl>& playControl,
                                    const std::vector<ArbitraryMarkerMode>& markerMode,
                                    const std::vector<int>& markerPoint) {
  BuildSequence(sequenceName, arbName, ArbTrace::TracedArray(repeatCount), ArbTrace::TracedArray(playControl),
                ArbTrace::TracedArray(markerMode), ArbTrace::TracedArray(markerPoint));
}

void ArbWaveform::CreateArbSequence(const std::string& sequenceName, const std::string& arbName,
                                    const Quenly::AnyVector<double>& repeatCount,
                                    const Quenly::AnyVector<ArbitraryPlayControl>& playControl,
                                    const Quenly::AnyVector<ArbitraryMarkerMode>& markerMode,
                                    const Quenly::AnyVector<int>& markerPoint) {
  BuildSequence(sequenceName, arbName, ArbTrace::TracedArray(repeatCount), ArbTrace::TracedArray(playControl),
                ArbTrace::TracedArray(markerMode), ArbTrace::TracedArray(markerPoint));
}

// The names are quoted (embedded quotes doubled); a step array shorter than markerPoint is
// refused before anything is built, longer ones keep their extra elements unused. A descriptor
// too long for one block is refused as the block would refuse it, from its computed size, before
// it is built; one that fits is built into a buffer of exactly its size.
void ArbWaveform::BuildSequence(const std::string& sequenceName, const std::string& arbName,
                                const ArbTrace::ArrayView<double>& repeatCount,
                                const ArbTrace::ArrayView<ArbitraryPlayControl>& playControl,
                                const ArbTrace::ArrayView<ArbitraryMarkerMode>& markerMode,
                                const ArbTrace::ArrayView<int>& markerPoint) {
  TraceCall(kNode, "CreateArbSequence", "sequenceName", sequenceName, "arbName", arbName, "repeatCount", repeatCount,
            "playControl", playControl, "markerMode", markerMode, "markerPoint", markerPoint);
  Gate(kSequenceRefused, "CreateArbSequence", Model());
  const std::size_t steps = markerPoint.count;
  if (repeatCount.count < steps || playControl.count < steps || markerMode.count < steps)
    throw std::invalid_argument(kInvalidArgument);

  const std::uint64_t size = SequenceBytes(sequenceName, arbName, repeatCount, playControl, markerMode, markerPoint);
  auto io = this->session->GetFormattedIo();
  io->mArrayFormat = 1;
  CheckBlockByteCount(size);

  std::vector<unsigned char> descriptor;
  descriptor.reserve(static_cast<std::size_t>(size));
  Append(descriptor, QuoteScpiString(sequenceName));
  descriptor.push_back(',');
  std::size_t position = 0;  // start of the next step's name in arbName
  NumberBuffer number;
  for (std::size_t i = 0; i < steps; ++i) {
    const std::size_t comma = arbName.find(',', position);
    const std::string name = arbName.substr(position, comma == std::string::npos ? std::string::npos : comma - position);
    position = comma == std::string::npos ? 0 : comma + 1;  // a shorter list starts again
    if (i > 0) descriptor.push_back(',');
    Append(descriptor, QuoteScpiString(name));
    descriptor.push_back(',');
    Append(descriptor, FixedSix(repeatCount.data[i], number));
    descriptor.push_back(',');
    AppendQuotedKeyword(descriptor, playControl.data[i]);
    descriptor.push_back(',');
    AppendQuotedKeyword(descriptor, markerMode.data[i]);
    descriptor.push_back(',');
    Append(descriptor, Decimal(markerPoint.data[i], number));
  }
  assert(descriptor.size() == size);

  OstrelLibraries::ScpiIoSupport::SendCommandWithArgument(
      *io, "SOUR" + std::to_string(this->GetRCIndex(0) + 1) + ":DATA:SEQ", descriptor);
}

}  // namespace Morvane::Orvix
