#pragma once

// Definitions of ConvertDispatch.h and their explicit instantiation, row by row: a source file
// names a Boost.Preprocessor sequence of source types, (A)(B)(C), and gets the factories of
// every (source, target) pair and the dispatchers of each source. Included only by the
// translation units that instantiate conversions (one per source family, as the kernels are,
// and those of the in-buffer scalars and time arrays, which share the value and array steps).

#include <memory>
#include <utility>

#include <boost/preprocessor/seq/for_each.hpp>

#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/ConvertDispatch.h"
#include "core/convert/ConvertElements.h"
#include "core/convert/detail/ElementTypeSeq.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"

namespace Morvane::Lumo::Internal {
namespace Detail {

// Runs direct.template operator()<D>() for the five targets the first-level dispatch converts
// itself and numeric() for every other code with a numeric kind, in the library's one order;
// any other code is "unknown type".
template <class Direct, class Numeric>
IVariantData* dispatchDirectOrNumeric(WellKnownType code, Direct&& direct, Numeric&& numeric) {
  switch (code.value()) {
    case WellKnownTypeValue::Bool:
      return direct.template operator()<bool>();
    case WellKnownTypeValue::ComplexBool:
      return direct.template operator()<Complex<bool>>();
    default:
      break;
  }
  if (code.isNumeric()) return numeric();
  switch (code.value()) {
    case WellKnownTypeValue::String:
      return direct.template operator()<ZString>();
    case WellKnownTypeValue::Duration:
      return direct.template operator()<Duration>();
    case WellKnownTypeValue::TimePoint:
      return direct.template operator()<TimePoint>();
    default:
      throwUnknownType();
  }
}

struct DestructData {
  void operator()(IVariantData* data) const noexcept { data->destruct(); }
};

// A new array of D with the source's shape and ordering, its slots zeroed (false, empty) and
// then filled by the kernel over exactly the elements of the shape: a source shrunk in place
// keeps slots beyond its shape, and they are neither read nor given room in the result. An
// empty shape is the kernel's empty run, whose answer depends on the pair alone.
template <class S, class D>
IVariantData* convertVector(const IVariantData& source, ConversionMode mode) {
  std::unique_ptr<VectorVariantData<D>, DestructData> result(
      VectorVariantData<D>::create(source.dimensions(), source.dataOrdering()));
  const S* elements = static_cast<const S*>(source.constStoredData());
  if (!convertElements<S, D>(elements, result->elements(), result->numberAllocatedElements(), mode))
    return nullptr;
  return result.release();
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
  return Detail::convertArrayToNumeric<S>(code, source, mode);
}

template <class S>
IVariantData* dispatchScalarConversion(WellKnownType code,
                                       const ScalarVariantData<S, IVariantDataRefCounted>& source,
                                       const ConversionMode& mode) {
  return Detail::dispatchDirectOrNumeric(
      code, [&]<class D>() { return convertScalar<S, D>(source, mode); },
      [&] { return convertScalarDataToNumeric<S>(code, source, mode); });
}

template <class S>
IVariantData* dispatchVectorConversion(WellKnownType code, const VectorVariantData<S>& source,
                                       const ConversionMode& mode) {
  return Detail::dispatchDirectOrNumeric(
      code, [&]<class D>() { return Detail::convertVector<S, D>(source, mode); },
      [&] { return convertVectorDataToNumeric<S>(code, source, mode); });
}

template <class S>
IVariantData* dispatchStdVectorConversion(WellKnownType code, const StdVectorVariantData<S>& source,
                                          const ConversionMode& mode) {
  return Detail::dispatchDirectOrNumeric(
      code, [&]<class D>() { return Detail::convertVector<S, D>(source, mode); },
      [&] { return convertStdVectorDataToNumeric<S>(code, source, mode); });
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

// The 25 factories of each source and its dispatchers.
#define LUMO_INSTANTIATE_DISPATCH_ROWS(SOURCES)                                                \
  BOOST_PP_SEQ_FOR_EACH_PRODUCT(LUMO_DETAIL_SCALAR_FACTORY_PAIR, (SOURCES)(LUMO_DETAIL_TARGET_SEQ)) \
  BOOST_PP_SEQ_FOR_EACH(LUMO_DETAIL_DISPATCHERS, ~, SOURCES)
