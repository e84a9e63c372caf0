/*
 * Builds the message used when a variant's value cannot be converted, in the form "Cannot convert
 * <variant class> of type '<source>' (size: <count>) to '<target>'". Both make functions turn the
 * source type code, and a target code or type-name record, into ZString names and hand them to
 * formatConversionErrorMessage. That function cleans the storage's class name with
 * normalizeTypeName, counts the elements from the storage's dimensions, and joins every piece with
 * a StringBuilder. The templates are instantiated here for the two storage kinds.
 */
#include "core/convert/ConversionErrorMessage.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "core/variant/ZVariant.h"
#include "core/variant/ZVariantAbi.h"

namespace Morvane::Lumo::Internal {
namespace {

// Digits only, never grouped: std::to_chars ignores the locale.
std::string decimal(std::uint64_t value) {
  // 20 characters fit the largest 64-bit value, 18446744073709551615, and to_chars writes no zero
  // byte.
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

std::uint64_t elementCount(ArrayDimensionsView dims) {
  // No dimensions gives 0 rather than the empty product 1; dimensions {3, 4} give 12, and any zero
  // extent gives 0.
  if (dims.count == 0) return 0;
  std::uint64_t product = 1;
  for (std::uint64_t extent : dims) product *= extent;
  return product;
}

}  // namespace

// type_identity_t keeps Storage from being deduced from the argument, so every caller must name
// it, as in formatConversionErrorMessage<ZVariantDirectStorage>(...).
template <class Storage>
ZString formatConversionErrorMessage(const std::type_identity_t<Storage>& storage,
                                     ZString sourceTypeName, ZString targetTypeName) {
  const std::string variantName = normalizeTypeName(VariantClassName<Storage>::n());
  const std::string count = decimal(elementCount(storage.dimensions()));
  StringBuilder builder("Cannot convert ", variantName, " of type '", sourceTypeName, "' (size: ",
                        count, ") to '", targetTypeName, "'");
  return builder.toZString();
}

template <class Storage>
ZString makeConversionErrorMessage(WellKnownType source,
                                   const std::type_identity_t<Storage>& variant,
                                   const WellKnownType& target) {
  ZString sourceName = typeNameFromCode(source);
  ZString targetName = typeNameFromCode(target);
  return formatConversionErrorMessage<Storage>(variant, std::move(sourceName), std::move(targetName));
}

ZString makeVariantDataConversionErrorMessage(WellKnownType source,
                                              const ZVariantDirectStorage& variant,
                                              const TypeNameRecord& target) {
  ZString sourceName = typeNameFromCode(source);
  // The target comes as a type-name record, so it is cleaned the same way as the variant class
  // name.
  return formatConversionErrorMessage<ZVariantDirectStorage>(variant, std::move(sourceName),
                                                        ZString(normalizeTypeName(target)));
}

// Explicit instantiations let other translation units link against these templates for both
// storage kinds without seeing their bodies.
#define LUMO_INSTANTIATE_MESSAGES(Storage)                                                  \
  template ZString formatConversionErrorMessage<Storage>(const Storage&, ZString, ZString); \
  template ZString makeConversionErrorMessage<Storage>(WellKnownType, const Storage&,      \
                                                       const WellKnownType&);
LUMO_INSTANTIATE_MESSAGES(ZVariantDirectStorage)
LUMO_INSTANTIATE_MESSAGES(ZVariantDataSharable)
#undef LUMO_INSTANTIATE_MESSAGES

}  // namespace Morvane::Lumo::Internal
