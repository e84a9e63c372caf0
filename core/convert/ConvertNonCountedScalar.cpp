// Scalars held in a variant's buffer, converted through the one-element run of their pair's
// kernel, exactly as counted scalars are. The kernels are instantiated in their own
// translation units; only their declarations are seen here, so this file instantiates nothing
// but the thin factories.

#include "core/convert/ConvertNonCountedScalar.h"

#include <string>

#include <boost/preprocessor/seq/elem.hpp>
#include <boost/preprocessor/seq/for_each_product.hpp>

#include "core/convert/ConvertVariantData.h"
#include "core/convert/detail/DispatchInstantiation.h"
#include "core/variant/detail/VariantTypeLists.h"

namespace Morvane::Lumo::Internal {

template <class S, class D>
IVariantData* convertNonCountedScalar(const ScalarVariantData<S, IVariantDataNonRefCounted>& source,
                                      ConversionMode mode) {
  return Detail::convertValue<S, D>(source.value, mode);
}

template <class S>
IVariantData* convertNonCountedScalarDataToNumeric(
    WellKnownType code, const ScalarVariantData<S, IVariantDataNonRefCounted>& source,
    ConversionMode mode) {
  return dispatchNumericTypeCode(
      code, [&]<class D>() { return convertNonCountedScalar<S, D>(source, mode); });
}

// The full dispatch order (bool, Complex<bool>, the numeric half, ZString, Duration,
// TimePoint) is the one every dispatcher follows; its numeric branch is the numeric half above.
template <class S>
IVariantData* convertNonCountedScalarDataTo(
    WellKnownType code, const ScalarVariantData<S, IVariantDataNonRefCounted>& source,
    ConversionMode mode) {
  return dispatchTypeCode(code,
                          [&]<class D>() { return convertNonCountedScalar<S, D>(source, mode); });
}

// ---- Instances: every in-buffer source (and std::string) into every target ----------------
#define LUMO_NCS_ITEM(T, E, C) LUMO_VARIANT_IF_IN(NoPath, E, (T))
#define LUMO_NCS_TYPES LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_NCS_ITEM)

#define LUMO_NCS_FACTORY(r, pair)                                                        \
  template IVariantData* convertNonCountedScalar<BOOST_PP_SEQ_ELEM(0, pair),             \
                                                 BOOST_PP_SEQ_ELEM(1, pair)>(            \
      const ScalarVariantData<BOOST_PP_SEQ_ELEM(0, pair), IVariantDataNonRefCounted>&, \
      ConversionMode);
BOOST_PP_SEQ_FOR_EACH_PRODUCT(LUMO_NCS_FACTORY, ((std::string) LUMO_NCS_TYPES)(LUMO_NCS_TYPES))

#define LUMO_NCS_ENTRIES(S)                                                                \
  template IVariantData* convertNonCountedScalarDataTo<S>(                                \
      WellKnownType, const ScalarVariantData<S, IVariantDataNonRefCounted>&, ConversionMode); \
  template IVariantData* convertNonCountedScalarDataToNumeric<S>(                         \
      WellKnownType, const ScalarVariantData<S, IVariantDataNonRefCounted>&, ConversionMode);
#define LUMO_NCS_ENTRIES_OF(T, E, C) LUMO_VARIANT_IF_IN(NoPath, E, LUMO_NCS_ENTRIES(T))
LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_NCS_ENTRIES_OF)
LUMO_NCS_ENTRIES(std::string)

#undef LUMO_NCS_ENTRIES_OF
#undef LUMO_NCS_ENTRIES
#undef LUMO_NCS_FACTORY
#undef LUMO_NCS_TYPES
#undef LUMO_NCS_ITEM

}  // namespace Morvane::Lumo::Internal
