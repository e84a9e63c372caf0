#include "driver/features/services/ServiceNodes.h"

#include "driver/features/services/ReferenceOscillatorRows.h"

// The reference oscillator: internal or external source, its automatic selection and the source
// in use. Refused on the STU and single-channel models.

namespace Morvane::Orvix {

using namespace ReferenceOscillatorRows;

ORVIX_BIND(OrvixReferenceOscillator, AutoEnabled, kAutoEnabled)
ORVIX_BIND(OrvixReferenceOscillator, Source, kSource)
ORVIX_BIND(OrvixReferenceOscillator, CurrentSource, kCurrentSource)

}  // namespace Morvane::Orvix
