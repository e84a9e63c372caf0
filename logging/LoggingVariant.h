#pragma once

// The logging interfaces as custom element types of variant values (code 0x20), so that the
// class factories of the configuration can hand out new layouts, appenders and loggers as
// ZVariant. Their data are the variant library's scalar and array classes; only conversion is
// their own: a value converts (Checked only) when every pointer it holds is null, to the zero
// value of the target type, and to nothing otherwise.

#include <memory>

#include "core/convert/ConvertVariantData.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"
#include "driver/OrvixApiExport.h"
#include "logging/IAppender.h"
#include "logging/ILayout.h"
#include "logging/ILogger.h"
#include "logging/IRenderer.h"

// The pointer types that variants hold: X(type).
#define QUENLY_VARIANT_POINTER_TYPES(X)                \
  X(std::shared_ptr<::Morvane::Quenly::ILayout>)       \
  X(std::shared_ptr<::Morvane::Quenly::IAppender>)     \
  X(std::shared_ptr<::Morvane::Quenly::ILogger>)

namespace Morvane::Lumo::Internal {

#define QUENLY_DECLARE_POINTER_CONVERSIONS(T)                                                            \
  template <>                                                                                            \
  ORVIX_API IVariantData* convertScalarDataTo<T>(WellKnownType code,                                     \
                                                 const ScalarVariantData<T, IVariantDataRefCounted>& source, \
                                                 ConversionMode mode);                                   \
  template <>                                                                                            \
  ORVIX_API IVariantData* convertVectorDataTo<T>(WellKnownType code, const VectorVariantData<T>& source, \
                                                 ConversionMode mode);
QUENLY_VARIANT_POINTER_TYPES(QUENLY_DECLARE_POINTER_CONVERSIONS)
#undef QUENLY_DECLARE_POINTER_CONVERSIONS

}  // namespace Morvane::Lumo::Internal

namespace Morvane::Quenly {

// A variant holding `object` as std::shared_ptr<I>, in a new counted scalar (count 1).
template <class I>
Lumo::ZVariant MakeFactoryResult(std::shared_ptr<I> object) {
  return Lumo::ZVariant(new Lumo::Internal::ScalarVariantDataRefCounted<std::shared_ptr<I>>(std::move(object)));
}

// The pointer a single-valued variant holds as std::shared_ptr<I> (one more reference). Any
// other variant, the null variant and empty arrays included, throws std::runtime_error
// "unknown type": custom types are read only as themselves.
template <class I>
std::shared_ptr<I> ReadFactoryResult(const Lumo::ZVariant& value) {
  return value.value<std::shared_ptr<I>>(Lumo::ConversionMode::Checked);
}

}  // namespace Morvane::Quenly
