#pragma once

// Array data that adopts a caller's moved std::vector: building it copies no element. Every
// new array made from it (conversion, reordering, reshaping into a new object) is a
// VectorVariantData; only clone gives another StdVectorVariantData.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/ArrayIndexing.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConvertVariantData.h"
#include "core/variant/IVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/detail/ElementStorage.h"

namespace Morvane::Lumo::Internal {

template <class T>
class StdVectorVariantData final : public ArrayDataQueries<StdVectorVariantData<T>, T> {
 public:
  // Takes over the vector's storage (capacity included). A shape without extents, or with an
  // extent 0, becomes {size} when there are elements; any other shape must describe exactly
  // the elements, else std::length_error "dimensions do not match data length" (the elements
  // are then destroyed with the half-built object). The ordering is stored unchecked.
  StdVectorVariantData(std::vector<T>&& elements, ArrayDimensionsView dims, DataOrdering ordering)
      : elements_(std::move(elements)), dims_(dims.begin(), dims.end()), ordering_(ordering) {
    settleShape();
  }

  const std::vector<T>& elementVector() const noexcept { return elements_; }

  std::size_t numberAllocatedElements() const override { return elements_.size(); }

  // Any number of extents, as long as the vector holds the elements they describe.
  void reshapeNoRealloc(ArrayDimensionsView dims) override {
    if (std::equal(dims.begin(), dims.end(), dims_.begin(), dims_.end())) return;
    if (!this->isUnique())
      throw std::runtime_error("Reference count is greater than 1 - cannot reshape without reallocating.");
    if (checkedElementCount(dims) > elements_.size())
      throw std::length_error("Cannot reshape array to given dimensions without reallocating.");
    dims_ = std::vector<std::uint64_t>(dims.begin(), dims.end());
  }

  IVariantData* reshapeToZVariant(IVariantData* source, ArrayDimensionsView dims,
                                  DataOrdering ordering) override {
    return VectorVariantData<T>::createFilledFrom(*source, dims, ordering);
  }

  const void* constStoredData() const override { return elements_.data(); }
  void* mutableStoredData() override { return elements_.data(); }

  IVariantData* convertDataTo(WellKnownType code, ConversionMode mode) const override {
    return convertStdVectorDataTo<T>(code, *this, mode);
  }

  IVariantData* clone() const override { return new StdVectorVariantData(*this); }

 private:
  friend ArrayDataQueries<StdVectorVariantData, T>;

  // The copy is exactly as long as the elements and keeps the current shape as it is.
  StdVectorVariantData(const StdVectorVariantData& other)
      : ArrayDataQueries<StdVectorVariantData, T>(other),
        elements_(other.elements_),
        dims_(other.dims_),
        ordering_(other.ordering_) {}

  void settleShape() {
    const bool describesNothing =
        dims_.empty() || std::find(dims_.begin(), dims_.end(), 0) != dims_.end();
    if (describesNothing) {
      if (!elements_.empty()) dims_.assign(1, elements_.size());
      return;
    }
    std::uint64_t product = 1;
    for (std::uint64_t extent : dims_)
      if (__builtin_mul_overflow(product, extent, &product)) throwDimensionsMismatch();
    if (product != elements_.size()) throwDimensionsMismatch();
  }

  std::vector<T> elements_;
  std::vector<std::uint64_t> dims_;
  DataOrdering ordering_;
};

// Adopts `elements` as a new array (count 1, owned by the caller); never null. Exported for
// the 24 element types other than bool and PropertyPath.
template <class T>
LUMO_API IVariantData* constructVariantDataFromMovedVector(std::vector<T> elements,
                                                           ArrayDimensionsView dims,
                                                           DataOrdering ordering);

}  // namespace Morvane::Lumo::Internal
