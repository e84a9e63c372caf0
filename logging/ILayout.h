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
  // Out of line, so that the vtable and type information live in the library and the check of
  // the exported interface sees every virtual function (scripts/abi.sh).
  virtual ~ILayout();
  // Writes the event onto `out`, with `separator` between the fields that the layout separates.
  virtual void Format(std::ostream& out, const std::shared_ptr<AbstractLoggingEvent>& event, char separator) = 0;
  virtual void Configure(const Properties& properties) = 0;
};

}  // namespace Morvane::Quenly
