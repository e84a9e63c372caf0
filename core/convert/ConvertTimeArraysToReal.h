#pragma once

// Arrays of Duration or TimePoint held in a std::vector, converted into new arrays of the
// real-number types and bool. A time value has no number, so only Checked converts, and only
// when every element is zero: the whole array becomes zeros (false), or nothing does.

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"
#include "core/variant/VariantDataFwd.h"

namespace Morvane::Lumo::Internal {

// A new VectorVariantData<D> (count 1, owned by the caller) with a copy of the source's
// dimensions and its ordering, or null when the conversion is refused. Only the elements the
// shape covers (the product of the dimensions) are converted and tested, so a shape without
// elements is refused in every mode, as every empty run of these pairs is. Exists for S =
// Duration, TimePoint and D = the eight integer types, float, double and bool.
template <class S, class D>
LUMO_API IVariantData* convertStdVector(const StdVectorVariantData<S>& source, ConversionMode mode);

}  // namespace Morvane::Lumo::Internal
