#pragma once

// The module morvane_orvix: its entry point (Module.cpp) registers the types of each area
// through the functions below, in the order of bind_module:
//   1. bind_enumerations                 the 46 enumerations
//   2. bind_service_request_event_args   ServiceRequestEventArgs
//   3. bind_events                       WarningEvent, ServiceRequestEvent
//   4. register_waveform_types           the six waveform data classes
//   5. register_spectrum_types           the six spectrum data classes
//   then, only when Orvix_enabledapis lists "Orvix", the driver classes:
//   6. bind_inherent_classes             DriverIdentity, DriverOperation, DriverUtility
//   7. bind_feature_classes              the instrument feature classes, children first
//   8. bind_root                         Orvix (its feature properties appear for the classes
//                                        that step 7 registered)
// Every type is registered before any class whose members take or return it, so that the
// generated signatures name Python classes.

#include "python/bindings/Toolkit.h"

namespace Morvane::OstrelLibraries::Python {

void define_module(py::module_& m);
void bind_module(py::module_& m);

void bind_enumerations(py::module_& m);
void bind_service_request_event_args(py::module_& m);
void bind_events(py::module_& m);
void register_waveform_types(py::module_& m);
void register_spectrum_types(py::module_& m);
void bind_inherent_classes(py::module_& m);
void bind_feature_classes(py::module_& m);
void bind_root(py::module_& m);

}  // namespace Morvane::OstrelLibraries::Python
