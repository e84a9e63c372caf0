#pragma once

// The text of a failed variant conversion:
//   Cannot convert <variant class> of type '<source>' (size: <count>) to '<target>'
// The caller throws std::runtime_error with it. The count is the product of the variant's
// dimensions (0 without dimensions), written in plain decimal whatever the process locale.

#include <type_traits>

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/ZString.h"
#include "core/convert/TypeNames.h"
#include "core/variant/VariantDataFwd.h"

namespace Morvane::Lumo::Internal {

// The name a message gives the variant class of a storage policy (a direct-form record).
template <class Storage>
struct VariantClassName;

template <>
struct VariantClassName<ZVariantDirectStorage> {
  static TypeNameRecord n() { return {"Morvane::Lumo::ZVariant", 0}; }
};

template <>
struct VariantClassName<ZVariantDataSharable> {
  static TypeNameRecord n() { return {"Morvane::Lumo::ZVariantAbi", 0}; }
};

// Joins the nine pieces of the text; reads only the variant's dimensions. The names are
// inserted as they are.
// Storage is named by the caller (ZVariantDirectStorage for a ZVariant, ZVariantDataSharable
// for a ZVariantAbi), never deduced.
template <class Storage>
LUMO_API ZString formatConversionErrorMessage(const std::type_identity_t<Storage>& storage,
                                              ZString sourceTypeName, ZString targetTypeName);

// For a conversion to the type of `target`. Throws std::runtime_error "unknown type" or "not a
// numeric type" when the source code (checked first) or the target code has no name.
template <class Storage>
LUMO_API ZString makeConversionErrorMessage(WellKnownType source,
                                            const std::type_identity_t<Storage>& variant,
                                            const WellKnownType& target);

// For a read of a ZVariant's single value as the type of the record `target`; only the source
// code can be refused.
LUMO_API ZString makeVariantDataConversionErrorMessage(WellKnownType source,
                                                       const ZVariantDirectStorage& variant,
                                                       const TypeNameRecord& target);

}  // namespace Morvane::Lumo::Internal
