#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "logging/ILayout.h"
#include "driver/OrvixApiExport.h"
#include "logging/LoggingEvent.h"
#include "logging/Properties.h"

namespace Morvane::Quenly {

// Where a logger puts its events. Appender operations run while the calling logger holds its
// lock, so an appender never calls back into a logger.
class ORVIX_API IAppender {
 public:
  // Out of line, so that the vtable and type information live in the library and the check of
  // the exported interface sees every virtual function (scripts/abi.sh).
  virtual ~IAppender();
  virtual const std::string& GetName() const = 0;
  virtual void Close() = 0;
  virtual std::uint64_t GetCapacity() const = 0;
  virtual void SetCapacity(std::uint64_t capacity) = 0;
  virtual std::uint64_t GetCount() const = 0;
  // False when every event must reach the appender at once (a caching logger then stops caching).
  virtual bool AllowsDeferredAppend() const = 0;
  virtual char GetSeparator() const = 0;
  virtual void Append(const std::shared_ptr<AbstractLoggingEvent>& event) = 0;
  virtual void Clear() = 0;
  virtual void FlushTo(std::ostream& out) = 0;
  virtual void FlushToFile(const std::string& name) = 0;
  virtual void FlushToFile() = 0;
  virtual void SetProperty(const std::string& key, const std::string& value) = 0;
  virtual void Configure(const Properties& properties) = 0;
  // A copy, so that a caller keeps a layout another thread replaces meanwhile.
  virtual std::shared_ptr<ILayout> GetLayout() const = 0;
  virtual void SetLayout(const std::shared_ptr<ILayout>& layout) = 0;
  virtual void OnClose() = 0;
};

}  // namespace Morvane::Quenly
