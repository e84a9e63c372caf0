#pragma once

// RtEnumT<E>: one enumeration value on its way to or from the instrument as an SCPI keyword.
// Each keyword class (driver/api/RtEnumClasses.h) supplies the two static tables of its
// enumeration; this template does the lookups and reports failures.

#include "driver/OrvixApiExport.h"

#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Morvane::OstrelLibraries::ScpiIoSupport {

// E must offer, found by argument-dependent lookup, EnumTypeName(E) -> const char* and a stream
// operator<< (see driver/api/Enumerations.h).
template <class E>
class ORVIX_API RtEnumT {
public:
  // Not valid until a value is set.
  RtEnumT() = default;
  // Any value is accepted; one without a keyword fails only in ToString.
  explicit RtEnumT(E value) : value_(value), valid_(true) {}

  virtual const std::map<E, std::string>& GetEnumToStringMap() const = 0;
  virtual const std::map<std::string, E>& GetStringToEnumMap() const = 0;

  // The keyword of the held value.
  std::string ToString() const {
    RequireValid();
    const auto& keywords = GetEnumToStringMap();
    auto found = keywords.find(value_);
    if (found == keywords.end()) {
      std::ostringstream shown;
      shown.imbue(std::locale::classic());
      shown << value_;
      throw std::runtime_error(std::string("Failed to get string value for enumeration '") +
                               EnumTypeName(value_) + "', value = " + shown.str());
    }
    return found->second;
  }

  // Holds the value whose keyword is exactly `keyword` (case-sensitive, nothing trimmed, no
  // abbreviated or long forms). On failure the object keeps what it held.
  void FromString(const std::string& keyword) {
    const auto& values = GetStringToEnumMap();
    auto found = values.find(keyword);
    if (found == values.end()) {
      throw std::runtime_error("Invalid string value '" + keyword + "' for enumeration '" +
                               EnumTypeName(E{}) + "'");
    }
    value_ = found->second;
    valid_ = true;
  }

  E GetValue() const {
    RequireValid();
    return value_;
  }

protected:
  // Keyword objects are plain values used on the stack; they are never deleted through the base.
  ~RtEnumT() = default;
  RtEnumT(const RtEnumT&) = default;
  RtEnumT& operator=(const RtEnumT&) = default;

private:
  void RequireValid() const {
    if (!valid_) throw std::runtime_error("Uninitialized enumeration value");
  }

  E value_{};
  bool valid_ = false;
};

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
