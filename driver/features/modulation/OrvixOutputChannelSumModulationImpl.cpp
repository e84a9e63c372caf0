#include "driver/features/modulation/ModulationNodes.h"

#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "driver/features/modulation/OutputChannelSumModulationRows.h"

// Sum modulation of a channel: internal depth (sum amplitude), internal frequency, on/off,
// internal function, source, and the channel combined into this channel's output. Setting the
// internal frequency or function first switches the source to Internal when the instrument
// reports another one; nothing is cached, so every such call asks, and a source already
// switched stays switched when the operation fails later. Default getters outside simulation
// set the default first and so leave the instrument at it; no value is range-checked here.

namespace Morvane::Orvix {

using namespace OutputChannelSumModulationRows;

template <class V>
void OrvixOutputChannelSumModulationImpl::SetWithInternalSource(const OperationRow& row, const char* argumentName,
                                                                V value) {
  const OperationName operation("Set", row.name);
  TraceCall(row.node, operation, argumentName, value);
  const std::string model = Model();
  Gate(row.refused, operation, model);
  if constexpr (std::is_same_v<V, MaxMinDef>) {
    if (value == MaxMinDef::Default) CheckDefault(row.setDefault, model);
  } else if constexpr (std::is_enum_v<V>) {
    if (row.accepts && !row.accepts(static_cast<std::int64_t>(value), model))
      throw std::invalid_argument(row.acceptsMessage);
  }
  // Both are whole operations of this node, traced and status-checked on their own.
  if (GetSource() != ModulationSource::Internal) SetSource(ModulationSource::Internal);
  auto io = StartCommand(row.command, false);
  AddArgument(*io, value);  // a value without keyword fails here, after the switch
  io->SendCommand();
  CheckStatus();
}

double OrvixOutputChannelSumModulationImpl::GetInternalDepth() const { return Get<double>(kInternalDepth); }
double OrvixOutputChannelSumModulationImpl::GetInternalDepth(MaxMinDef value) {
  return GetLimit<double>(kInternalDepth, value, [this] { SetInternalDepth(MaxMinDef::Default); });
}
void OrvixOutputChannelSumModulationImpl::SetInternalDepth(double value) { Set(kInternalDepth, value); }
void OrvixOutputChannelSumModulationImpl::SetInternalDepth(MaxMinDef value) { SetLimit(kInternalDepth, value); }

void OrvixOutputChannelSumModulationImpl::SetInternalFrequency(double value) {
  SetWithInternalSource(kInternalFrequency, kInternalFrequency.valueName, value);
}
void OrvixOutputChannelSumModulationImpl::SetInternalFrequency(MaxMinDef value) {
  SetWithInternalSource(kInternalFrequency, kInternalFrequency.limitName, value);
}
double OrvixOutputChannelSumModulationImpl::GetInternalFrequency() const { return Get<double>(kInternalFrequency); }
double OrvixOutputChannelSumModulationImpl::GetInternalFrequency(MaxMinDef value) {
  return GetLimit<double>(kInternalFrequency, value, [this] { SetInternalFrequency(MaxMinDef::Default); });
}

ORVIX_BIND(OrvixOutputChannelSumModulation, Enabled, kEnabled)
Waveform OrvixOutputChannelSumModulationImpl::GetInternalFunction() { return Get<Waveform>(kInternalFunction); }
void OrvixOutputChannelSumModulationImpl::SetInternalFunction(Waveform value) {
  SetWithInternalSource(kInternalFunction, kInternalFunction.valueName, value);
}
ORVIX_BIND(OrvixOutputChannelSumModulation, Source, kSource)
ORVIX_BIND(OrvixOutputChannelSumModulation, CombineChannels, kCombineChannels)

}  // namespace Morvane::Orvix
