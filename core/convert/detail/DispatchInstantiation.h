#pragma once

// Definitions of ConvertDispatch.h and their explicit instantiation, row by row: a source file
// names a Boost.Preprocessor sequence of source types, (A)(B)(C), and gets the factories of
// every (source, target) pair and the dispatchers of each source, for counted scalars, arrays,
// std-vector arrays and raw elements. Every array route ends in one frame, convertRawData, so
// all of them size, start and fill their results alike, and every scalar in one value step,
// convertValue. Included only by the translation units that instantiate conversions (one per
// source family, as the kernels are, and those of the in-buffer scalars and time arrays, which
// share the value and array steps).

#include <memory>
#include <utility>

#include <boost/preprocessor/seq/for_each.hpp>

#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/ConvertDispatch.h"
#include "core/convert/ConvertElements.h"
#include "core/convert/ConvertTimeArraysToReal.h"
#include "core/convert/detail/ConvertTraits.h"
#include "core/convert/detail/ElementTypeSeq.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/detail/DataShare.h"

namespace Morvane::Lumo::Internal {
namespace Detail {

// Whether the pair's kernel writes every slot whenever it passes (the numeric pairs convert
// every element, tested or not), so that its result need not be zeroed first. Every other
// kernel may pass without writing (a Checked rule that accepts only default values), and its
// result starts from zero, false and empty slots.
template <class S, class D>
inline constexpr bool kernelWritesEverySlot = PairTraits<S, D>::numeric;

template <class S>
inline constexpr bool isTimeElement = kindOf<S> == ElementKind::Duration || kindOf<S> == ElementKind::TimePoint;

}  // namespace Detail

// A new array of D with the given shape and ordering, filled by the pair's kernel over exactly
// the elements of the shape. An empty shape is the kernel's empty run, whose answer depends on
// the pair alone.
template <class S, class D>
IVariantData* convertRawData(const ConversionMode& mode, const S* data, ArrayDimensionsView dims,
                             DataOrdering ordering) {
  using Array = VectorVariantData<D>;
  std::unique_ptr<Array, DestructShare> result(Detail::kernelWritesEverySlot<S, D>
                                                          ? Array::createForOverwrite(dims, ordering)
                                                          : Array::create(dims, ordering));
  if (!convertElements<S, D>(data, result->elements(), result->numberAllocatedElements(), mode))
    return nullptr;
  return result.release();
}

namespace Detail {

// An array source converted by its shape: a source shrunk in place keeps slots beyond its
// shape, and they are neither read nor given room in the result.
template <class S, class D>
IVariantData* convertVector(const IVariantData& source, ConversionMode mode) {
  const DataOrdering ordering = source.dataOrdering();
  const ArrayDimensionsView dims = source.dimensions();
  return convertRawData<S, D>(mode, static_cast<const S*>(source.constStoredData()), dims, ordering);
}

// Std-vector arrays of Duration and TimePoint reach the real targets and bool through their
// own converter (ConvertTimeArraysToReal.h), which gives the kernel's answer as well.
template <class S, class D>
IVariantData* convertStdVectorTo(const StdVectorVariantData<S>& source, ConversionMode mode) {
  if constexpr (isTimeElement<S> && RealElement<D>)
    return convertStdVector<S, D>(source, mode);
  else
    return convertVector<S, D>(source, mode);
}

// One value as a run of one element, written into a zero value of D (what a Checked rule that
// passes only default values leaves in place); the result is allocated only when it passed.
template <class S, class D>
IVariantData* convertValue(const S& value, ConversionMode mode) {
  D converted{};
  if (!convertElements<S, D>(&value, &converted, 1, mode)) return nullptr;
  return new ScalarVariantDataRefCounted<D>(std::move(converted));
}

template <class S>
IVariantData* convertArrayToNumeric(WellKnownType code, const IVariantData& source,
                                    ConversionMode mode) {
  return dispatchNumericTypeCode(
      code, [&]<class D>() -> IVariantData* { return convertVector<S, D>(source, mode); });
}

}  // namespace Detail

template <class S, class D>
IVariantData* convertScalar(const ScalarVariantData<S, IVariantDataRefCounted>& source,
                            const ConversionMode& mode) {
  return Detail::convertValue<S, D>(source.value, mode);
}

template <class S>
IVariantData* convertScalarDataToNumeric(WellKnownType code,
                                         const ScalarVariantData<S, IVariantDataRefCounted>& source,
                                         const ConversionMode& mode) {
  return dispatchNumericTypeCode(
      code, [&]<class D>() -> IVariantData* { return convertScalar<S, D>(source, mode); });
}

template <class S>
IVariantData* convertVectorDataToNumeric(WellKnownType code, const VectorVariantData<S>& source,
                                         const ConversionMode& mode) {
  return Detail::convertArrayToNumeric<S>(code, source, mode);
}

template <class S>
IVariantData* convertStdVectorDataToNumeric(WellKnownType code,
                                            const StdVectorVariantData<S>& source,
                                            const ConversionMode& mode) {
  return dispatchNumericTypeCode(
      code, [&]<class D>() { return Detail::convertStdVectorTo<S, D>(source, mode); });
}

template <class S>
IVariantData* dispatchScalarConversion(WellKnownType code,
                                       const ScalarVariantData<S, IVariantDataRefCounted>& source,
                                       const ConversionMode& mode) {
  return dispatchDirectOrNumeric(
      code, [&]<class D>() { return convertScalar<S, D>(source, mode); },
      [&] { return convertScalarDataToNumeric<S>(code, source, mode); });
}

template <class S>
IVariantData* dispatchVectorConversion(WellKnownType code, const VectorVariantData<S>& source,
                                       const ConversionMode& mode) {
  return dispatchDirectOrNumeric(
      code, [&]<class D>() { return Detail::convertVector<S, D>(source, mode); },
      [&] { return convertVectorDataToNumeric<S>(code, source, mode); });
}

template <class S>
IVariantData* dispatchStdVectorConversion(WellKnownType code, const StdVectorVariantData<S>& source,
                                          const ConversionMode& mode) {
  return dispatchDirectOrNumeric(
      code, [&]<class D>() { return Detail::convertStdVectorTo<S, D>(source, mode); },
      [&] { return convertStdVectorDataToNumeric<S>(code, source, mode); });
}

template <class S>
IVariantData* convertRawDataToNumeric(WellKnownType targetCode, const ConversionMode& mode,
                                      const S* const& data, const ArrayDimensionsView& dims,
                                      const DataOrdering& ordering) {
  return dispatchNumericTypeCode(
      targetCode, [&]<class D>() { return convertRawData<S, D>(mode, data, dims, ordering); });
}

template <class S>
IVariantData* convertRawDataTo(WellKnownType targetCode, const ConversionMode& mode,
                               const S* const& data, const ArrayDimensionsView& dims,
                               const DataOrdering& ordering) {
  return dispatchDirectOrNumeric(
      targetCode, [&]<class D>() { return convertRawData<S, D>(mode, data, dims, ordering); },
      [&] { return convertRawDataToNumeric<S>(targetCode, mode, data, dims, ordering); });
}

}  // namespace Morvane::Lumo::Internal

#define LUMO_DETAIL_SCALAR_FACTORY(S, D)                                    \
  template IVariantData* convertScalar<S, D>(                               \
      const ScalarVariantData<S, IVariantDataRefCounted>&, const ConversionMode&);
#define LUMO_DETAIL_SCALAR_FACTORY_PAIR(r, product) \
  LUMO_DETAIL_SCALAR_FACTORY(BOOST_PP_SEQ_ELEM(0, product), BOOST_PP_SEQ_ELEM(1, product))

#define LUMO_DETAIL_DISPATCHERS(r, data, S)                                                    \
  template IVariantData* convertScalarDataToNumeric<S>(                                       \
      WellKnownType, const ScalarVariantData<S, IVariantDataRefCounted>&, const ConversionMode&); \
  template IVariantData* convertVectorDataToNumeric<S>(WellKnownType, const VectorVariantData<S>&, \
                                                       const ConversionMode&);               \
  template IVariantData* dispatchScalarConversion<S>(                                         \
      WellKnownType, const ScalarVariantData<S, IVariantDataRefCounted>&, const ConversionMode&); \
  template IVariantData* dispatchVectorConversion<S>(WellKnownType, const VectorVariantData<S>&, \
                                                     const ConversionMode&);

#define LUMO_DETAIL_STD_VECTOR_DISPATCHERS(r, data, S)                                       \
  template IVariantData* convertStdVectorDataToNumeric<S>(                                    \
      WellKnownType, const StdVectorVariantData<S>&, const ConversionMode&);                  \
  template IVariantData* dispatchStdVectorConversion<S>(                                      \
      WellKnownType, const StdVectorVariantData<S>&, const ConversionMode&);

#define LUMO_DETAIL_RAW_DISPATCHER(r, data, S)                                                 \
  template IVariantData* convertRawDataTo<S>(WellKnownType, const ConversionMode&, const S* const&, \
                                             const ArrayDimensionsView&, const DataOrdering&);

// The 25 factories of each source and its dispatchers.
#define LUMO_INSTANTIATE_DISPATCH_ROWS(SOURCES)                                                \
  BOOST_PP_SEQ_FOR_EACH_PRODUCT(LUMO_DETAIL_SCALAR_FACTORY_PAIR, (SOURCES)(LUMO_DETAIL_TARGET_SEQ)) \
  BOOST_PP_SEQ_FOR_EACH(LUMO_DETAIL_DISPATCHERS, ~, SOURCES)
// The dispatchers of arrays held in a std::vector (every element type but bool).
#define LUMO_INSTANTIATE_STD_VECTOR_ROWS(SOURCES) \
  BOOST_PP_SEQ_FOR_EACH(LUMO_DETAIL_STD_VECTOR_DISPATCHERS, ~, SOURCES)
// The raw-element dispatchers (every element type but PropertyPath).
#define LUMO_INSTANTIATE_RAW_ROWS(SOURCES) BOOST_PP_SEQ_FOR_EACH(LUMO_DETAIL_RAW_DISPATCHER, ~, SOURCES)
