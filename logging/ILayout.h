#pragma once

#include <iosfwd>
#include <memory>

#include "driver/OrvixApiExport.h"
#include "logging/LoggingEvent.h"
#include "logging/Properties.h"

namespace Morvane::Quenly {

// Turns one event into one line of text.
class ORVIX_API ILayout {
 public:
  virtual ~ILayout() = default;
  // Writes the event onto `out`, with `separator` between the fields that the layout separates.
  virtual void Format(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event, char separator) = 0;
  virtual void Configure(const Properties& properties) = 0;
};

}  // namespace Morvane::Quenly
