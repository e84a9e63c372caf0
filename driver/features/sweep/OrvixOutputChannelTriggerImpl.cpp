#include "driver/features/sweep/SweepNodes.h"

#include <string>

#include "driver/features/sweep/OutputChannelTriggerRows.h"

// A channel's trigger: firing, arming and aborting, continuous initiation, count, delay, level,
// slope, source and timer; parent of the channel's view of the trigger output. Nothing is
// range-checked or cached. Setting a timer period also selects the timer as trigger source, and a
// Default query of count, delay or timer outside simulation sets the default first, so it leaves
// the instrument at the default.

namespace Morvane::Orvix {

using namespace OutputChannelTriggerRows;

void OrvixOutputChannelTriggerImpl::Initialize(bool flag) {
  AttachOutputTrigger(MakeChild<OrvixOutputChannelTriggerOutputTriggerImpl>(flag));
}

ORVIX_BIND(OrvixOutputChannelTrigger, Trigger, kTrigger)
ORVIX_BIND(OrvixOutputChannelTrigger, Abort, kAbort)
ORVIX_BIND(OrvixOutputChannelTrigger, Initiate, kInitiate)
ORVIX_BIND(OrvixOutputChannelTrigger, SoftwareTrigger, kSoftwareTrigger)
ORVIX_BIND(OrvixOutputChannelTrigger, Level, kLevel)
ORVIX_BIND(OrvixOutputChannelTrigger, Count, kCount)
ORVIX_BIND(OrvixOutputChannelTrigger, Delay, kDelay)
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
ORVIX_BIND(OrvixOutputChannelTrigger, InitiateAll, kInitiateAll)
ORVIX_BIND(OrvixOutputChannelTrigger, InitiateContinuousEnabled, kInitiateContinuousEnabled)
ORVIX_BIND(OrvixOutputChannelTrigger, Slope, kSlope)
ORVIX_BIND(OrvixOutputChannelTrigger, Source, kSource)
void OrvixOutputChannelTriggerImpl::SetInitiateContinuousAllEnabled(bool value) {
  Set(kInitiateContinuousAllEnabled, value);
}

}  // namespace Morvane::Orvix
