/*
 * Implements the two transmute views that show complex data as reals and real data as complex
 * values. Each constructor computes the view's extents with viewExtents before the base class
 * takes the wrapped pointer, so a refused shape throws while the caller still owns its share. The
 * type queries set or clear the complex bit of the wrapped code. Conversions convert the wrapped
 * data to the matching complex or real code and wrap the result in a new view of the same kind.
 * Storage and ordering come straight from the wrapped object, while reorderData and clone build
 * independent arrays through the type-code factories.
 */
#include "core/variant/TransmuteVariant.h"

#include <algorithm>
#include <stdexcept>

#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/ElementDataByType.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/ReorderDataInto.h"
#include "core/variant/detail/CheckedSize.h"
#include "core/variant/detail/DataShare.h"

namespace Morvane::Lumo::Internal {
namespace {

constexpr std::uint16_t kComplexFlag = 0x8000;

bool isComplexCode(WellKnownType code) { return code.isNumeric() && (code.code() & kComplexFlag) != 0; }
bool isRealCode(WellKnownType code) { return code.isNumeric() && (code.code() & kComplexFlag) == 0; }

// The wrapped extents with the one that interleaves real and imaginary parts (the last in
// row-major order, the first otherwise) doubled or halved. Refuses what a view cannot show.
std::vector<std::uint64_t> viewExtents(const IVariantData& wrapped, bool toReal) {
  const WellKnownType code = wrapped.wellKnownDataType();
  if (toReal ? !isComplexCode(code) : !isRealCode(code))
    throw std::invalid_argument(toReal ? "a complex-to-real view needs complex data"
                                       : "a real-to-complex view needs real data");
  const ArrayDimensionsView dims = wrapped.dimensions();
  if (dims.count == 0) throw std::invalid_argument("a transmute view needs data with extents");
  std::vector<std::uint64_t> extents(dims.begin(), dims.end());
  const bool rowMajor = wrapped.dataOrdering() == DataOrdering::RowMajor;
  // A reference, so the doubling or halving below edits the extents vector in place. For example,
  // row-major complex {3, 4} becomes real {3, 8}, and column-major complex {4, 3} becomes real {8,
  // 3}.
  std::uint64_t& fastest = rowMajor ? extents.back() : extents.front();
  if (toReal) {
    // Doubling an extent near the top of the uint64 range would wrap, so it throws instead of
    // producing a smaller shape.
    if (__builtin_mul_overflow(fastest, 2, &fastest)) throwArrayTooLarge();
    return extents;
  }
  // With another extent above 1, an odd fastest extent would pair the last real of one run
  // with the first of the next.
  const auto above1 = std::count_if(extents.begin(), extents.end(), [](std::uint64_t e) { return e > 1; });
  // The fastest extent is left out of the count when it is above 1 itself. For example, {1, 5}
  // gives above1 = 1 against a threshold of 1, so the odd 5 is allowed; {3, 5} gives 2 > 1 and
  // throws.
  const bool othersAbove1 = above1 > (fastest > 1 ? 1 : 0);
  if (fastest % 2 != 0 && othersAbove1)
    throw std::invalid_argument("a real-to-complex view needs an even fastest extent");
  // Integer division drops a trailing odd real, so {1, 5} becomes {1, 2}.
  fastest /= 2;
  return extents;
}

template <class View>
IVariantData* wrapConverted(IVariantData* converted) {
  // A null result from convertDataTo passes through, so the caller sees the same refusal the
  // wrapped data gave.
  if (converted == nullptr) return nullptr;  // the mode rejected the data
  // The share holds the converted object while the view is built; if the View constructor throws,
  // the share releases the object. On success, release() hands that reference to the view.
  DataShare share(converted);
  auto* view = new View(converted);
  share.release();
  return view;
}

}  // namespace

template <class Derived>
IVariantData* TransmuteVariant<Derived>::reorderData(DataOrdering ordering) {
  // The same ordering needs no copy: the view itself is returned with its count raised for the
  // caller.
  if (ordering == wrapped_->dataOrdering()) {
    copy();
    return this;
  }
  const WellKnownType code = wellKnownDataType();
  // The target has this view's element type and extents in the requested ordering, and the
  // DataShare frees it if reordering throws. dispatchTypeCode picks T from the code so that
  // reorderDataInto reads the wrapped storage as the view's element type.
  DataShare target(constructEmptyVectorWithDimensionsByType(code, dimensions(), ordering));
  dispatchTypeCode(code, [&]<class T>() { reorderDataInto<T>(*this, *target); });
  return target.release();
}

template <class Derived>
void TransmuteVariant<Derived>::reshapeNoRealloc(ArrayDimensionsView dims) {
  // Equal extents are a no-op even when the view is shared.
  if (std::equal(dims.begin(), dims.end(), dims_.begin(), dims_.end())) return;
  if (referenceCount() != 1)
    throw std::runtime_error("Reference count is greater than 1 - cannot reshape without reallocating.");
  // The new shape must fit in the view's allocated elements, which are the wrapped count doubled
  // or halved. For example, 6 wrapped complex elements allow any shape of up to 12 reals.
  if (checkedElementCount(dims) > this->numberAllocatedElements())
    throw std::length_error("Cannot reshape array to given dimensions without reallocating.");
  dims_ = std::vector<std::uint64_t>(dims.begin(), dims.end());
}

template <class Derived>
IVariantData* TransmuteVariant<Derived>::reshapeToZVariant(IVariantData*, ArrayDimensionsView,
                                                           DataOrdering) {
  throw std::runtime_error("Reshaping to ZVariant is not allowed for Transmute Variant");
}

template <class Derived>
IVariantData* TransmuteVariant<Derived>::clone() const {
  // Only the elements the view's current extents address are copied, and the copy is an ordinary
  // array of the view's type and ordering.
  const std::uint64_t count = checkedElementCount(dimensions());
  return constructVectorFromDataByType(wellKnownDataType(), constStoredData(), count, dimensions(),
                                       dataOrdering());
}

TransmuteComplexToRealVariant::TransmuteComplexToRealVariant(IVariantData* wrapped)
    : TransmuteVariant(wrapped, viewExtents(*wrapped, true)) {}

std::size_t TransmuteComplexToRealVariant::numberAllocatedElements() const {
  // Each complex element stores a real part and an imaginary part, so 6 wrapped elements give 12.
  return wrapped_->numberAllocatedElements() * 2;
}

WellKnownType TransmuteComplexToRealVariant::wellKnownDataType() const {
  return WellKnownType(static_cast<std::uint16_t>(wrapped_->wellKnownDataType().code() & ~kComplexFlag));
}

IVariantData* TransmuteComplexToRealVariant::convertDataTo(WellKnownType code,
                                                           ConversionMode mode) const {
  if (!code.isNumeric())
    throw std::runtime_error("Can not convert non-numeric data type to complex numeric type");
  // The wrapped data stays complex, so the requested real code is turned into its complex form
  // before converting.
  const WellKnownType complex(static_cast<std::uint16_t>(code.code() | kComplexFlag));
  return wrapConverted<TransmuteComplexToRealVariant>(wrapped_->convertDataTo(complex, mode));
}

TransmuteRealToComplexVariant::TransmuteRealToComplexVariant(IVariantData* wrapped)
    : TransmuteVariant(wrapped, viewExtents(*wrapped, false)) {}

std::size_t TransmuteRealToComplexVariant::numberAllocatedElements() const {
  // Integer division drops an unpaired last real, so 7 wrapped reals give 3 complex elements.
  return wrapped_->numberAllocatedElements() / 2;
}

WellKnownType TransmuteRealToComplexVariant::wellKnownDataType() const {
  const WellKnownType real = wrapped_->wellKnownDataType();
  if (!real.isNumeric())
    throw std::runtime_error("Can not convert non-numeric data type to complex numeric type");
  return WellKnownType(static_cast<std::uint16_t>(real.code() | kComplexFlag));
}

IVariantData* TransmuteRealToComplexVariant::convertDataTo(WellKnownType code,
                                                           ConversionMode mode) const {
  // The wrapped data stays real, so the complex bit is cleared from the requested code.
  const WellKnownType real(static_cast<std::uint16_t>(code.code() & ~kComplexFlag));
  return wrapConverted<TransmuteRealToComplexVariant>(wrapped_->convertDataTo(real, mode));
}

IVariantData* constructTransmuteComplexToRealVariant(IVariantData* wrapped) {
  return new TransmuteComplexToRealVariant(wrapped);
}

IVariantData* constructTransmuteRealToComplexVariant(IVariantData* wrapped) {
  return new TransmuteRealToComplexVariant(wrapped);
}

// The base template's members are defined only in this file, so both views need these explicit
// instantiations.
template class TransmuteVariant<TransmuteComplexToRealVariant>;
template class TransmuteVariant<TransmuteRealToComplexVariant>;

}  // namespace Morvane::Lumo::Internal
