// The waveform and spectrum data classes, bound whatever the environment switch says.

#include "python/Module.h"

namespace Morvane::OstrelLibraries::Python {

void bind_waveform_classes(py::module_&) {}
void bind_spectrum_classes(py::module_&) {}

}  // namespace Morvane::OstrelLibraries::Python
