// Scalar factories and dispatchers of the text, time and path sources; arrays of paths also
// come held in a std::vector (but never as raw elements), and arrays of std::string convert
// as arrays only.

#include <string>

#include "core/convert/detail/DispatchInstantiation.h"

namespace Morvane::Lumo::Internal {
LUMO_INSTANTIATE_DISPATCH_ROWS((ZString)(Duration)(TimePoint)(PropertyPath))
LUMO_INSTANTIATE_RAW_ROWS((ZString)(Duration)(TimePoint))
LUMO_INSTANTIATE_STD_VECTOR_ROWS((ZString)(Duration)(TimePoint)(PropertyPath))

template IVariantData* convertVectorDataToNumeric<std::string>(
    WellKnownType, const VectorVariantData<std::string>&, const ConversionMode&);
template IVariantData* dispatchVectorConversion<std::string>(
    WellKnownType, const VectorVariantData<std::string>&, const ConversionMode&);
}  // namespace Morvane::Lumo::Internal
