#include "driver/features/channel/ChannelNodes.h"

#include <string_view>

#include "driver/features/channel/OutputChannelApplyRows.h"
#include "driver/io/ParserFormatters.h"

// Apply: sets a channel's shape with its rate, amplitude and offset in one command, and reads
// the four back in one query. The numbers pass as they are; the instrument judges them.

namespace Morvane::Orvix {

using namespace OutputChannelApplyRows;

namespace {

// The answer to the configuration query, "<keyword> <rate>,<amplitude>,<offset>" without its
// quotes: the keyword by exact lookup, each number as std::stod on the C locale would read it
// (leading blanks skipped, the number ends where it can no longer continue). Each result is
// assigned as soon as its field is converted; fields after the third number are ignored. A
// missing field reads as empty text and so fails as no number does ("invalid stod argument"),
// after the fields before it were assigned.
void ParseConfiguration(const std::string& answer, FunctionShape& function, double& frequency, double& amplitude,
                        double& offset) {
  const std::string_view text(answer);
  const std::size_t blank = text.find(' ');
  RtEnumOf<FunctionShape> keyword;
  keyword.FromString(std::string(text.substr(0, blank)));
  function = keyword.GetValue();
  std::string_view rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
  bool missing = blank == std::string_view::npos;
  OstrelLibraries::ScpiIoSupport::DoubleParserFormatter numbers;
  for (double* result : {&frequency, &amplitude, &offset}) {
    const std::size_t comma = rest.find(',');
    *result = numbers.StringToValue(missing ? std::string() : std::string(rest.substr(0, comma)));
    missing = comma == std::string_view::npos;
    if (!missing) rest.remove_prefix(comma + 1);
  }
}

}  // namespace

void OrvixOutputChannelApplyImpl::SetArbWaveform(double sampleRate, double amplitude, double offset) {
  Apply(kArbWaveform, {sampleRate, amplitude, offset});
}
void OrvixOutputChannelApplyImpl::SetDC(double offset) { Apply(kDC, {0.0, 0.0, offset}); }
void OrvixOutputChannelApplyImpl::SetNoise(double amplitude, double offset) {
  Apply(kNoise, {0.0, amplitude, offset});
}
void OrvixOutputChannelApplyImpl::SetPRBS(double bitRate, double amplitude, double offset) {
  Apply(kPRBS, {bitRate, amplitude, offset});
}
void OrvixOutputChannelApplyImpl::SetPulse(double frequency, double amplitude, double offset) {
  Apply(kPulse, {frequency, amplitude, offset});
}
void OrvixOutputChannelApplyImpl::SetRamp(double frequency, double amplitude, double offset) {
  Apply(kRamp, {frequency, amplitude, offset});
}
void OrvixOutputChannelApplyImpl::SetTriangle(double frequency, double amplitude, double offset) {
  Apply(kTriangle, {frequency, amplitude, offset});
}
void OrvixOutputChannelApplyImpl::SetSinusoid(double frequency, double amplitude, double offset) {
  Apply(kSinusoid, {frequency, amplitude, offset});
}
void OrvixOutputChannelApplyImpl::SetSquare(double frequency, double amplitude, double offset) {
  Apply(kSquare, {frequency, amplitude, offset});
}
void OrvixOutputChannelApplyImpl::SetUserDefinedWaveform(double frequency, double amplitude, double offset) {
  Apply(kUserDefinedWaveform, {frequency, amplitude, offset});
}

void OrvixOutputChannelApplyImpl::Apply(const ApplyRow& row, const std::array<double, 3>& values) {
  const OperationRow& command = row.operation;
  const OperationName operation(command.name);
  switch (row.leadingDefaults) {
    case 0: TraceCall(kNode, operation, row.rateName, values[0], "amplitude", values[1], "offset", values[2]); break;
    case 1: TraceCall(kNode, operation, "amplitude", values[1], "offset", values[2]); break;
    default: TraceCall(kNode, operation, "offset", values[2]); break;
  }
  const std::string model = Model();
  Gate(command.refused, operation, model);
  auto io = StartCommand(CommandText(command, model), false);
  for (int place = 0; place < 3; ++place) {
    if (place < row.leadingDefaults) {
      io->AddArgument("DEF");
    } else {
      io->AddArgument(values[place]);
    }
  }
  io->SendCommand();
  CheckStatus();
}

// Outside simulation each result is assigned as soon as its field is converted, so a failing
// field leaves the ones before it set and the ones after it as the caller gave them.
void OrvixOutputChannelApplyImpl::QueryOutputConfiguration(FunctionShape& function, double& frequency,
                                                           double& amplitude, double& offset) {
  TraceCall(kNode, OperationName(kConfiguration.name));
  if (Simulating()) {
    function = FunctionShape::Sinusoid;
    frequency = amplitude = offset = 0.0;
  } else {
    auto io = StartCommand(CommandText(kConfiguration, Model()), true);
    io->SendCommand();
    ParseConfiguration(Read<std::string>(*io), function, frequency, amplitude, offset);
  }
  CheckStatus();
  TraceReturned("function", function, "frequency", frequency, "amplitude", amplitude, "offset", offset);
}

}  // namespace Morvane::Orvix
