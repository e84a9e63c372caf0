#pragma once

// Conversion of a scalar held in a variant's own buffer into a new counted heap scalar of
// another element type. A scalar converts exactly as one element of an array does: each pair
// runs its array kernel (ConvertElements.h) on the one value, written into a zero value of the
// target, and the result object is made only when the kernel passes. So a refusal allocates
// nothing, and scalar and array conversions cannot drift apart.
//
// Sources: the 25 in-buffer element types (all but PropertyPath) and std::string; targets: the
// 25 element types other than PropertyPath. The entry itself, convertNonCountedScalarDataTo,
// is declared in ConvertVariantData.h.

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"
#include "core/variant/VariantDataFwd.h"

namespace Morvane::Lumo::Internal {

// A new ScalarVariantDataRefCounted<D> (count 1, owned by the caller) holding the converted
// value, or null when the mode refuses the value (every mode other than 0, 1 and 2 does).
// Throws nothing of its own; std::bad_alloc and the exceptions of making text pass through.
template <class S, class D>
LUMO_API IVariantData* convertNonCountedScalar(
    const ScalarVariantData<S, IVariantDataNonRefCounted>& source, ConversionMode mode);

// The numeric half of the entry: one of the 20 numeric codes (bool and Complex<bool> are not
// among them), else std::runtime_error "not a numeric type" before the mode is looked at.
template <class S>
LUMO_API IVariantData* convertNonCountedScalarDataToNumeric(
    WellKnownType code, const ScalarVariantData<S, IVariantDataNonRefCounted>& source,
    ConversionMode mode);

}  // namespace Morvane::Lumo::Internal
