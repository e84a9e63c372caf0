#pragma once

// Views that present another data object's elements under a related element type without
// copying: complex numbers as the real array of their interleaved parts, or pairs of reals as
// complex numbers. One complex element is its real part followed by its imaginary part, so
// only the extent that varies fastest in memory changes (doubled or halved).
//
// A view is never unique: every write through a variant that holds one goes to a private
// VectorVariantData copy, never to the wrapped data.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/ArrayIndexing.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/variant/IVariantData.h"

namespace Morvane::Lumo::Internal {

template <class Derived>
class LUMO_API TransmuteVariant : public IVariantDataRefCounted {
 public:
  ~TransmuteVariant() override { wrapped_->destruct(); }

  ArrayDimensionsView dimensions() const override { return {dims_.data(), dims_.size()}; }
  bool isScalarStorage() const override { return false; }
  DataOrdering dataOrdering() const override { return wrapped_->dataOrdering(); }
  const std::type_info* typeInfo() const override { return nullptr; }
  const CustomTypeComparator* customTypeComparator() const override { return nullptr; }
  IVariantData* reorderData(DataOrdering ordering) override;
  // Changes the view's extents only; any number of extents within the view's elements.
  void reshapeNoRealloc(ArrayDimensionsView dims) override;
  IVariantData* reshapeToZVariant(IVariantData*, ArrayDimensionsView, DataOrdering) override;
  const void* constStoredData() const override { return wrapped_->constStoredData(); }
  void* mutableStoredData() override { return wrapped_->mutableStoredData(); }
  IVariantData* clone() const override;
  bool isUnique() const override { return false; }

  const IVariantData& wrapped() const noexcept { return *wrapped_; }

 protected:
  // Takes over the caller's share of `wrapped` only when construction succeeds; `dims` are the
  // view's extents.
  TransmuteVariant(IVariantData* wrapped, std::vector<std::uint64_t> dims)
      : wrapped_(wrapped), dims_(std::move(dims)) {}

  IVariantData* wrapped_;
  std::vector<std::uint64_t> dims_;
};

// Complex data (complex numeric codes and Complex<bool>) seen as its real and imaginary parts.
class LUMO_API TransmuteComplexToRealVariant final
    : public TransmuteVariant<TransmuteComplexToRealVariant> {
 public:
  // std::invalid_argument for data without extents or whose elements are not complex.
  explicit TransmuteComplexToRealVariant(IVariantData* wrapped);

  std::size_t numberAllocatedElements() const override;
  WellKnownType wellKnownDataType() const override;
  // The wrapped data converted to the complex form of `code`, seen as reals again.
  IVariantData* convertDataTo(WellKnownType code, ConversionMode mode) const override;
};

// Real data (real numeric codes and bool) seen as complex numbers built from consecutive
// pairs; a last odd element of a one-dimensional array is not part of the view.
class LUMO_API TransmuteRealToComplexVariant final
    : public TransmuteVariant<TransmuteRealToComplexVariant> {
 public:
  // std::invalid_argument for data without extents, whose elements are not real numbers, or
  // whose fastest extent is odd while another extent is above 1 (pairs would straddle rows).
  explicit TransmuteRealToComplexVariant(IVariantData* wrapped);

  std::size_t numberAllocatedElements() const override;
  WellKnownType wellKnownDataType() const override;
  // The wrapped data converted to the real form of `code`, seen as complex again.
  IVariantData* convertDataTo(WellKnownType code, ConversionMode mode) const override;
};

// Exported factories: the view takes over the caller's share of `wrapped` (which the caller
// keeps when construction fails); count 1, owned by the caller.
LUMO_API IVariantData* constructTransmuteComplexToRealVariant(IVariantData* wrapped);
LUMO_API IVariantData* constructTransmuteRealToComplexVariant(IVariantData* wrapped);

}  // namespace Morvane::Lumo::Internal
