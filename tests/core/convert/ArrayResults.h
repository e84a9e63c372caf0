#pragma once

// Array conversion results as plain text, so that the tests compare strings in one loop
// instead of instantiating assertions per type pair: "null", or the element type, the ordering,
// the extents and every element.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ElementTypes.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/IVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/detail/DataShare.h"
#include "tests/support/ConvertChecks.h"

namespace Morvane::Test {

using OwnedData = Lumo::Internal::DataShare;

// The elements alone, separated by " | ".
inline std::string elementsText(const Lumo::Internal::IVariantData& data) {
  return Lumo::Internal::dispatchTypeCode(data.wellKnownDataType(), [&]<class D>() {
    const D* elements = static_cast<const D*>(data.constStoredData());
    std::string text;
    for (std::size_t i = 0; i < data.numberAllocatedElements(); ++i) text += (i ? " | " : "") + show(elements[i]);
    return text;
  });
}

// "int32 col [2 3]: 1 | 2 | ...", or "null". Takes over the result and releases it.
inline std::string arrayText(Lumo::Internal::IVariantData* result) {
  const OwnedData owned(result);
  if (result == nullptr) return "null";
  std::string text(result->wellKnownDataType().toString());
  text += result->dataOrdering() == Lumo::DataOrdering::ColumnMajor ? " col [" : " row [";
  const Lumo::ArrayDimensionsView dims = result->dimensions();
  for (std::uint64_t i = 0; i < dims.count; ++i) text += (i ? " " : "") + std::to_string(dims.dims[i]);
  text += "]:";
  if (result->numberAllocatedElements() != 0) text += " " + elementsText(*result);
  const auto* counted = dynamic_cast<const Lumo::Internal::IVariantDataRefCounted*>(result);
  if (counted == nullptr || counted->referenceCount() != 1) text += " (not count 1)";
  const bool vector = Lumo::Internal::dispatchTypeCode(result->wellKnownDataType(), [&]<class D>() {
    return dynamic_cast<const Lumo::Internal::VectorVariantData<D>*>(result) != nullptr;
  });
  if (!vector) text += " (not a VectorVariantData)";
  return text;
}

}  // namespace Morvane::Test
