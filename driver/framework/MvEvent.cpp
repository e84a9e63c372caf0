/*
 * Defines the handler destructors out of line and instantiates the warning and service-request
 * handlers, whose instantiations the header declares extern.
 */
#include "driver/framework/MvEvent.h"

#include "driver/api/ServiceRequestEventArgs.h"
#include "driver/framework/IviResults.h"

namespace Morvane::OstrelLibraries {

MvEventHandler::~MvEventHandler() = default;

MvEventHandlerT<void>::~MvEventHandlerT() = default;

template class MvEventHandlerT<IviWarningEventArgs>;
template class MvEventHandlerT<Orvix::ServiceRequestEventArgs>;

}  // namespace Morvane::OstrelLibraries
