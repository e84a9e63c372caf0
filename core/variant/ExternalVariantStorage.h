#pragma once

// A client's own array storage behind a variant, without copying. The client implements
// ExternalVariantStorageInterface; the adaptor answers every query by asking it. When the
// storage is about to go away while variants may still use it, the client calls
// detachCallback: the adaptor copies the elements into an array of its own and never touches
// the interface again.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ArrayIndexing.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/variant/IVariantData.h"

namespace Morvane::Lumo {

// Implemented by clients only; the slot order is shared with every client that implements it.
// The library never destroys an interface object (hence no virtual destructor).
class LUMO_API ExternalVariantStorageInterface {
 public:
  // Written by the adaptor when it is built; the client calls it to detach the adaptor, and
  // never after `release` or after the adaptor may have been destroyed.
  std::function<void()> detachCallback;

  virtual std::uint64_t numberAllocatedElements() = 0;
  // Needs to stay valid only until the call returns (the adaptor copies it at once).
  virtual ArrayDimensionsView dimensions() = 0;
  virtual DataOrdering dataOrdering() = 0;
  // The elements are laid out as this type; custom types (0x20) cannot be lent.
  virtual WellKnownType wellKnownDataType() = 0;
  // Changes the shape in place or throws.
  virtual void reshapeNoRealloc(ArrayDimensionsView dims) = 0;
  // Keeps the slots after it where clients compiled them; never called. Defined in LumoCore,
  // where it anchors the vtable and type information (the class has no virtual destructor to do
  // so), so that the check of the exported interface sees every slot (scripts/abi.sh).
  virtual void reservedSlot();
  virtual const void* constStoredData() = 0;
  virtual void* mutableStoredData() = 0;
  // Called once, when an adaptor still attached is destroyed; the library then touches
  // neither the interface nor its storage again.
  virtual void release() = 0;

 protected:
  ExternalVariantStorageInterface() = default;
  ExternalVariantStorageInterface(const ExternalVariantStorageInterface&) = default;
  ExternalVariantStorageInterface& operator=(const ExternalVariantStorageInterface&) = default;
  ~ExternalVariantStorageInterface() = default;
};

namespace Internal {

class ExternalVariantStorageAdaptor final : public IVariantDataRefCounted {
 public:
  explicit ExternalVariantStorageAdaptor(ExternalVariantStorageInterface* storage) noexcept
      : storage_(storage) {}
  ~ExternalVariantStorageAdaptor() override;

  bool isAttached() const noexcept { return storage_ != nullptr; }

  std::size_t numberAllocatedElements() const override;
  // While attached: a copy of the interface's extents, valid until the adaptor is destroyed
  // (a later call that finds other extents never frees a buffer a caller may still view).
  ArrayDimensionsView dimensions() const override;
  bool isScalarStorage() const override { return false; }
  DataOrdering dataOrdering() const override;
  WellKnownType wellKnownDataType() const override;
  const std::type_info* typeInfo() const override { return nullptr; }
  const CustomTypeComparator* customTypeComparator() const override { return nullptr; }
  IVariantData* reorderData(DataOrdering ordering) override;
  void reshapeNoRealloc(ArrayDimensionsView dims) override;
  IVariantData* reshapeToZVariant(IVariantData* source, ArrayDimensionsView dims,
                                  DataOrdering ordering) override;
  const void* constStoredData() const override;
  void* mutableStoredData() override;
  IVariantData* convertDataTo(WellKnownType code, ConversionMode mode) const override;
  IVariantData* clone() const override;

  // Replaces the client's storage (or the previous copy) by a fresh copy of the elements.
  void detach();

 private:
  ExternalVariantStorageInterface* storage_;  // null once detached
  mutable std::vector<std::uint64_t> dims_;   // the extents last read from the interface
  mutable std::vector<std::vector<std::uint64_t>> retiredDims_;  // outgrown, still viewable
  IVariantData* fallback_ = nullptr;          // one share, once detached
};

// Wraps `storage` (not null; its element code must name an element type other than the custom
// one, else std::invalid_argument or std::runtime_error) in a new adaptor with count 1 and
// installs the adaptor's detach routine as the storage's detachCallback. On failure the
// storage is left untouched.
LUMO_API IVariantData* constructVariantExternal(ExternalVariantStorageInterface* storage);

}  // namespace Internal
}  // namespace Morvane::Lumo
