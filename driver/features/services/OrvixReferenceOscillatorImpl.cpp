#include "driver/features/services/OrvixReferenceOscillatorImpl.h"

#include "driver/features/services/ReferenceOscillatorRows.h"

namespace Morvane::Orvix {

using namespace ReferenceOscillatorRows;

OrvixReferenceOscillatorImpl::~OrvixReferenceOscillatorImpl() = default;

State OrvixReferenceOscillatorImpl::GetAutoEnabled() { return Get<State>(kAutoEnabled); }
void OrvixReferenceOscillatorImpl::SetAutoEnabled(State value) { Set(kAutoEnabled, value); }
ReferenceOscillatorSource OrvixReferenceOscillatorImpl::GetSource() { return Get<ReferenceOscillatorSource>(kSource); }
void OrvixReferenceOscillatorImpl::SetSource(ReferenceOscillatorSource value) { Set(kSource, value); }
ReferenceOscillatorSource OrvixReferenceOscillatorImpl::GetCurrentSource() {
  return Get<ReferenceOscillatorSource>(kCurrentSource);
}

}  // namespace Morvane::Orvix
