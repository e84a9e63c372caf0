#include "driver/features/sweep/OrvixOutputChannelTriggerImpl.h"

#include <string>

#include "driver/features/sweep/OrvixOutputChannelTriggerOutputTriggerImpl.h"
#include "driver/features/sweep/OutputChannelTriggerRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelTriggerRows;

OrvixOutputChannelTriggerImpl::~OrvixOutputChannelTriggerImpl() = default;

void OrvixOutputChannelTriggerImpl::Initialize(bool flag) {
  AttachOutputTrigger(MakeChild<OrvixOutputChannelTriggerOutputTriggerImpl>(flag));
}

void OrvixOutputChannelTriggerImpl::Trigger() { Act(kTrigger); }
void OrvixOutputChannelTriggerImpl::Abort() { Act(kAbort); }
void OrvixOutputChannelTriggerImpl::Initiate() { Act(kInitiate); }
void OrvixOutputChannelTriggerImpl::SoftwareTrigger() { Act(kSoftwareTrigger); }
void OrvixOutputChannelTriggerImpl::SetLevel(double value) { Set(kLevel, value); }
void OrvixOutputChannelTriggerImpl::SetLevel(MaxMinDef value) { SetLimit(kLevel, value); }
double OrvixOutputChannelTriggerImpl::GetLevel() const { return Get<double>(kLevel); }
double OrvixOutputChannelTriggerImpl::GetLevel(MaxMinDef value) {
  return GetLimit<double>(kLevel, value, [this] { SetLevel(MaxMinDef::Default); });
}
void OrvixOutputChannelTriggerImpl::SetCount(int value) { Set(kCount, value); }
void OrvixOutputChannelTriggerImpl::SetCount(MaxMinDef value) { SetLimit(kCount, value); }
int OrvixOutputChannelTriggerImpl::GetCount() const { return Get<int>(kCount); }
int OrvixOutputChannelTriggerImpl::GetCount(MaxMinDef value) {
  return GetLimit<int>(kCount, value, [this] { SetCount(MaxMinDef::Default); });
}
void OrvixOutputChannelTriggerImpl::SetDelay(const std::chrono::duration<double>& value) { Set(kDelay, value); }
void OrvixOutputChannelTriggerImpl::SetDelay(MaxMinDef value) { SetLimit(kDelay, value); }
std::chrono::duration<double> OrvixOutputChannelTriggerImpl::GetDelay() {
  return Get<std::chrono::duration<double>>(kDelay);
}
std::chrono::duration<double> OrvixOutputChannelTriggerImpl::GetDelay(MaxMinDef value) {
  return GetLimit<std::chrono::duration<double>>(kDelay, value, [this] { SetDelay(MaxMinDef::Default); });
}
// The timer period only counts with the timer as source: select it first (a whole operation of
// its own), then send the period.
void OrvixOutputChannelTriggerImpl::SetTimer(const std::chrono::duration<double>& value) {
  const OperationName operation("Set", kTimer.name);
  TraceCall(kNode, operation, kTimer.valueName, value);
  const std::string model = Model();
  Gate(kTimer.refused, operation, model);
  SetSource(TriggerSource::Timer);
  auto io = StartCommand(CommandText(kTimer, model), false);
  AddArgument(*io, value);
  io->SendCommand();
  CheckStatus();
}
void OrvixOutputChannelTriggerImpl::SetTimer(MaxMinDef value) { SetLimit(kTimer, value); }
std::chrono::duration<double> OrvixOutputChannelTriggerImpl::GetTimer() {
  return Get<std::chrono::duration<double>>(kTimer);
}
std::chrono::duration<double> OrvixOutputChannelTriggerImpl::GetTimer(MaxMinDef value) {
  return GetLimit<std::chrono::duration<double>>(kTimer, value, [this] { SetTimer(MaxMinDef::Default); });
}
void OrvixOutputChannelTriggerImpl::InitiateAll() { Act(kInitiateAll); }
bool OrvixOutputChannelTriggerImpl::GetInitiateContinuousEnabled() const {
  return Get<bool>(kInitiateContinuousEnabled);
}
void OrvixOutputChannelTriggerImpl::SetInitiateContinuousEnabled(bool value) { Set(kInitiateContinuousEnabled, value); }
TriggerSlope OrvixOutputChannelTriggerImpl::GetSlope() { return Get<TriggerSlope>(kSlope); }
void OrvixOutputChannelTriggerImpl::SetSlope(TriggerSlope value) { Set(kSlope, value); }
TriggerSource OrvixOutputChannelTriggerImpl::GetSource() { return Get<TriggerSource>(kSource); }
void OrvixOutputChannelTriggerImpl::SetSource(TriggerSource value) { Set(kSource, value); }
void OrvixOutputChannelTriggerImpl::SetInitiateContinuousAllEnabled(bool value) {
  Set(kInitiateContinuousAllEnabled, value);
}

}  // namespace Morvane::Orvix
