#pragma once

// The interface behind every variant value and the two lifetime bases of its data objects.
// The order of the virtual operations is shared with every library that compiles the
// variant templates, so new operations go at the end of the most derived interface only.
// Each of the three classes has its destructor out of line, so that its vtable and type
// information live in LumoCore and the check of the exported interface sees every virtual
// operation (scripts/abi.sh).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "core/ArrayIndexing.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"

namespace Morvane::Lumo::Internal {

// Compares `count` consecutive elements at a and b pair by pair; true when all are equal
// (and for count 0). Data of custom-type elements hands out the address of one of these.
using CustomTypeComparator = bool (*)(const void* a, const void* b, std::size_t count);

class LUMO_API IVariantData {
 public:
  virtual ~IVariantData();

  // Sharing: a new holder calls copy, a leaving one destruct; makeUnique consumes the
  // caller's share and returns the object the caller may write (itself or a clone).
  virtual void copy() = 0;
  virtual void destruct() = 0;
  virtual IVariantData* makeUnique() = 0;

  virtual std::size_t numberAllocatedElements() const = 0;
  // Valid while the object lives and is not reshaped.
  virtual ArrayDimensionsView dimensions() const = 0;
  virtual bool isScalarStorage() const = 0;
  virtual DataOrdering dataOrdering() const = 0;
  virtual WellKnownType wellKnownDataType() const = 0;
  virtual const std::type_info* typeInfo() const = 0;
  virtual const CustomTypeComparator* customTypeComparator() const = 0;

  // Each of these that returns data gives the caller one share of the result.
  virtual IVariantData* reorderData(DataOrdering ordering) = 0;
  virtual void reshapeNoRealloc(ArrayDimensionsView dims) = 0;
  virtual IVariantData* reshapeToZVariant(IVariantData* source, ArrayDimensionsView dims,
                                          DataOrdering ordering) = 0;
  virtual const void* constStoredData() const = 0;
  // Only on an object the caller holds alone (after makeUnique).
  virtual void* mutableStoredData() = 0;
  // Null when the mode rejects a value; throws std::runtime_error for a code naming no type.
  virtual IVariantData* convertDataTo(WellKnownType code, ConversionMode mode) const = 0;

 protected:
  IVariantData() = default;
  IVariantData(const IVariantData&) = default;
  IVariantData& operator=(const IVariantData&) = delete;
};

// Heap objects shared by an atomic count; a new object belongs to its creator (count 1).
class LUMO_API IVariantDataRefCounted : public IVariantData {
 public:
  ~IVariantDataRefCounted() override;

  void copy() override { count_.fetch_add(1, std::memory_order_relaxed); }

  void destruct() override {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  IVariantData* makeUnique() override {
    if (isUnique()) return this;
    IVariantData* unique = clone();  // may throw; our share is still the caller's then
    destruct();                      // the other holders may have let go meanwhile
    return unique;
  }

  virtual IVariantData* clone() const = 0;
  virtual bool isUnique() const { return count_.load(std::memory_order_acquire) == 1; }

  // The number of holders, for diagnostics and tests; it may change as soon as it is read.
  std::uint32_t referenceCount() const noexcept { return count_.load(std::memory_order_relaxed); }

 protected:
  IVariantDataRefCounted() noexcept = default;
  IVariantDataRefCounted(const IVariantDataRefCounted&) noexcept : IVariantData() {}

 private:
  std::atomic<std::uint32_t> count_{1};
};

// Objects living in a variant's inline buffer or in static storage: one owner, no count.
class LUMO_API IVariantDataNonRefCounted : public IVariantData {
 public:
  ~IVariantDataNonRefCounted() override;

  void copy() override {}
  void destruct() override {}
  IVariantData* makeUnique() override { return this; }

 protected:
  IVariantDataNonRefCounted() noexcept = default;
  IVariantDataNonRefCounted(const IVariantDataNonRefCounted&) noexcept = default;
};

}  // namespace Morvane::Lumo::Internal
