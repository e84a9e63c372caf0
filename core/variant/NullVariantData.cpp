/*
 * Implements the empty variant's shape check and conversion, and hands out one static instance as
 * the shared null data.
 */
#include "core/variant/NullVariantData.h"

#include <stdexcept>

#include "core/convert/ElementDataByType.h"

namespace Morvane::Lumo::Internal {

void NullVariantData::reshapeNoRealloc(ArrayDimensionsView dims) {
  if (dims.count > 0)
    throw std::invalid_argument(
        "Cannot reshape an empty ZVariant to one containing more than zero elements without "
        "reallocating.");
}

IVariantData* NullVariantData::convertDataTo(WellKnownType code, ConversionMode) const {
  if (code == WellKnownType()) return const_cast<NullVariantData*>(this);
  return constructEmptyVectorByType(code);
}

IVariantData* constructVariantNull() {
  // Initialised on the first call, thread-safely by the language's rule for static locals.
  static NullVariantData null;
  return &null;
}

}  // namespace Morvane::Lumo::Internal
