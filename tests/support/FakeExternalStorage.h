#pragma once

// A client's storage for the external storage adaptor: a vector of T with a shape, counting
// the calls it receives and its releases. Header-only, so the fuzz targets can use it too.

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/ElementTypes.h"
#include "core/variant/ExternalVariantStorage.h"

namespace Morvane::Test {

template <class T>
class FakeExternalStorage final : public Lumo::ExternalVariantStorageInterface {
 public:
  std::vector<T> elements;
  std::vector<std::uint64_t> dims;
  Lumo::DataOrdering ordering = Lumo::DataOrdering::RowMajor;
  Lumo::WellKnownType code = Lumo::wellKnownTypeOf<T>;
  int calls = 0;     // every operation but release
  int releases = 0;

  FakeExternalStorage(std::vector<T> values, std::vector<std::uint64_t> shape)
      : elements(std::move(values)), dims(std::move(shape)) {}

  std::uint64_t numberAllocatedElements() override { return ++calls, elements.size(); }
  Lumo::ArrayDimensionsView dimensions() override { return ++calls, Lumo::ArrayDimensionsView(dims); }
  Lumo::DataOrdering dataOrdering() override { return ++calls, ordering; }
  Lumo::WellKnownType wellKnownDataType() override { return ++calls, code; }
  void reshapeNoRealloc(Lumo::ArrayDimensionsView shape) override {
    ++calls;
    std::uint64_t n = shape.count == 0 ? 0 : 1;
    for (std::uint64_t e : shape) n *= e;
    if (n > elements.size()) throw std::length_error("storage too small");
    dims.assign(shape.begin(), shape.end());
  }
  const void* constStoredData() override { return ++calls, elements.data(); }
  void* mutableStoredData() override { return ++calls, elements.data(); }
  void release() override { ++releases; }
};

}  // namespace Morvane::Test
