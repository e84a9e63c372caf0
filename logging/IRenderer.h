#pragma once

#include <string>
#include <typeinfo>

#include "driver/OrvixApiExport.h"
#include "logging/LoggingEvent.h"
#include "logging/Properties.h"

namespace Morvane::Quenly {

// Renders values of one type as text for the layouts. The library defines no renderer class;
// an application may register its own (LogManager::AddRenderer).
class ORVIX_API IRenderer {
 public:
  // Out of line, so that the vtable and type information live in the library and the check of
  // the exported interface sees every virtual function (scripts/abi.sh).
  virtual ~IRenderer();
  virtual std::string Render(const LogValueRef& message, const LogValueRef& argument) = 0;
  virtual std::string Render(const LogValueRef& value) = 0;
  virtual const std::type_info& GetRenderedType() const = 0;
  virtual void Configure(const Properties& properties) = 0;
};

}  // namespace Morvane::Quenly
