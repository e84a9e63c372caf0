#pragma once

// The data of an empty variant: no element type, no shape, no elements. It is static and
// shared by plain pointer, so making, copying and dropping an empty variant costs nothing.

#include "core/LumoExport.h"
#include "core/variant/IVariantData.h"

namespace Morvane::Lumo::Internal {

class LUMO_API NullVariantData final : public IVariantDataNonRefCounted {
 public:
  std::size_t numberAllocatedElements() const override { return 0; }
  ArrayDimensionsView dimensions() const override { return {nullptr, 0}; }
  bool isScalarStorage() const override { return false; }
  DataOrdering dataOrdering() const override { return DataOrdering::RowMajor; }
  WellKnownType wellKnownDataType() const override { return WellKnownType(); }
  const std::type_info* typeInfo() const override { return nullptr; }
  const CustomTypeComparator* customTypeComparator() const override { return nullptr; }
  IVariantData* reorderData(DataOrdering) override { return this; }
  // Only the empty shape fits; no extent list, not even {0}, is taken without reallocating.
  void reshapeNoRealloc(ArrayDimensionsView dims) override;
  IVariantData* reshapeToZVariant(IVariantData*, ArrayDimensionsView, DataOrdering) override {
    return nullptr;
  }
  const void* constStoredData() const override { return nullptr; }
  void* mutableStoredData() override { return nullptr; }
  // Code 0: this object. Any other code: a new empty array of that type, whatever the mode.
  IVariantData* convertDataTo(WellKnownType code, ConversionMode mode) const override;
};

// The address of the process's static null data; the same on every call.
LUMO_API IVariantData* constructVariantNull();

}  // namespace Morvane::Lumo::Internal
