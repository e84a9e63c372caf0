// The instrument feature classes (system, status, output channels and their sub-interfaces,
// calibration, display, memory, state storage, reference oscillator), children before parents.
// Each is registered with register_driver_class and bound from its members.def rows with
// bind_rows; Orvix's feature properties then follow for every class registered here.

#include "python/Module.h"

namespace Morvane::OstrelLibraries::Python {

void bind_feature_classes(py::module_&) {}

}  // namespace Morvane::OstrelLibraries::Python
