#pragma once

// ZVariantAbi: the variant value whose only state is one handle to a data object, reached
// through the flat functions alone. It never uses a data object's virtual table, so it stays
// usable across a library boundary where the data classes' layout is not shared. Copying
// shares the data, moving hands it over, destroying gives up the share; there is no inline
// buffer, so its scalars are counted heap objects.

#include <type_traits>
#include <typeinfo>
#include <utility>

#include "core/ArrayIndexing.h"
#include "core/CApiError.h"
#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"
#include "core/variant/ZVariant.h"
#include "core/variant/ZVariantData.h"

namespace Morvane::Lumo {

namespace Internal {

// Runs a flat function with a fresh error record and rethrows the failure it reports.
template <class F, class... Args>
auto callCApi(F* function, Args... args) {
  CApiErrorInfo info;
  if constexpr (std::is_void_v<decltype(function(&info, args...))>) {
    function(&info, args...);
    checkCApiError(info);
  } else {
    auto result = function(&info, args...);
    checkCApiError(info);
    return result;
  }
}

// The storage of ZVariantAbi. Invariant: handle owns one share of a counted object or points
// at the static null data; it is null only after the variant was moved from.
struct LUMO_API ZVariantDataSharable {
  IVariantData* handle;

  const void* constStoredData() const { return callCApi(ZVariantData_C_API_constStoredData, handle); }
  ArrayDimensionsView dimensions() const { return callCApi(ZVariantData_C_API_dimensions, handle); }
  WellKnownType wellKnownDataType() const { return callCApi(ZVariantData_C_API_wellKnownDataType, handle); }
  // The flat functions carry no type identity: custom-typed data matches no type here.
  const std::type_info* typeInfo() const noexcept { return nullptr; }

  // A value owning the converted data: the same object with one more share for the own code,
  // the null data when the mode rejects the conversion.
  ZVariantGeneric<ZVariantDataSharable> convertDataTo(WellKnownType code, ConversionMode mode) const;

 protected:
  void initNull() noexcept { handle = ZVariantData_C_API_constructNull(); }
  void initShare(IVariantData* share) noexcept { handle = share; }

  template <class T>
  void initScalar(T value) {
    handle = callCApi(ZVariantData_C_API_constructScalar, static_cast<const void*>(&value),
                      wellKnownTypeOf<T>);
  }

  void initCopy(const ZVariantDataSharable& source) {
    handle = callCApi(ZVariantData_C_API_copy, source.handle);
  }

  void initMove(ZVariantDataSharable& source) noexcept { handle = std::exchange(source.handle, nullptr); }

  // The record is not examined: giving up a share never throws.
  void release() noexcept {
    if (handle == nullptr) return;
    CApiErrorInfo info;
    ZVariantData_C_API_destruct(&info, handle);
  }
};
static_assert(sizeof(ZVariantDataSharable) == sizeof(void*));

}  // namespace Internal

using ZVariantAbi = ZVariantGeneric<Internal::ZVariantDataSharable>;

inline ZVariantAbi Internal::ZVariantDataSharable::convertDataTo(WellKnownType code,
                                                                 ConversionMode mode) const {
  IVariantData* converted = callCApi(ZVariantData_C_API_convertDataTo, handle, code, mode);
  return converted != nullptr ? ZVariantAbi(converted) : ZVariantAbi();
}

}  // namespace Morvane::Lumo
