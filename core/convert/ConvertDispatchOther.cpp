// Scalar factories and dispatchers of the text, time and path sources; arrays of paths also
// come held in a std::vector.

#include "core/convert/detail/DispatchInstantiation.h"

namespace Morvane::Lumo::Internal {
LUMO_INSTANTIATE_DISPATCH_ROWS((ZString)(Duration)(TimePoint)(PropertyPath))

template IVariantData* convertStdVectorDataToNumeric<PropertyPath>(
    WellKnownType, const StdVectorVariantData<PropertyPath>&, const ConversionMode&);
template IVariantData* dispatchStdVectorConversion<PropertyPath>(
    WellKnownType, const StdVectorVariantData<PropertyPath>&, const ConversionMode&);
}  // namespace Morvane::Lumo::Internal
