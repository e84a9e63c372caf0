#include "driver/framework/MvEvent.h"

namespace Morvane::OstrelLibraries {

MvEventHandler::~MvEventHandler() = default;

MvEventHandlerT<void>::~MvEventHandlerT() = default;

}  // namespace Morvane::OstrelLibraries
