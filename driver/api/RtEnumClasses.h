#pragma once

// The keyword classes RtEnum<Name>, one per enumeration of driver/api/enums.def. Each converts
// between its enumeration and the SCPI keywords of its two static tables, which are filled when
// the library is loaded and never changed afterwards.

#include "driver/api/Enumerations.h"
#include "driver/io/RtEnumT.h"

#include <map>
#include <string>

namespace Morvane::Orvix {

#define ORVIX_ENUM(Name)                                                                   \
  class ORVIX_API RtEnum##Name : public OstrelLibraries::ScpiIoSupport::RtEnumT<Name> {    \
  public:                                                                                  \
    RtEnum##Name();                                                                        \
    explicit RtEnum##Name(Name value);                                                     \
    /* Throws like FromString when `keyword` is not one of the enumeration's keywords. */ \
    explicit RtEnum##Name(const std::string& keyword);                                     \
    const std::map<Name, std::string>& GetEnumToStringMap() const override;                \
    const std::map<std::string, Name>& GetStringToEnumMap() const override;                \
  };
#include "driver/api/enums.def"

// The keyword class of an enumeration: RtEnumOf<Waveform> is RtEnumWaveform.
template <class E>
struct RtEnumFor;
#define ORVIX_ENUM(Name)        \
  template <>                   \
  struct RtEnumFor<Name> {      \
    using type = RtEnum##Name;  \
  };
#include "driver/api/enums.def"
template <class E>
using RtEnumOf = typename RtEnumFor<E>::type;

}  // namespace Morvane::Orvix
