// Scalar factories and dispatchers of the complex sources: the nine Complex<T> and both
// std::complex types.

#include "core/convert/detail/DispatchInstantiation.h"

namespace Morvane::Lumo::Internal {
#define LUMO_COMPLEX_SOURCES LUMO_FOR_EACH_COMPLEX_ELEMENT_TYPE(LUMO_DETAIL_SEQ_ITEM)(Complex<bool>)
LUMO_INSTANTIATE_DISPATCH_ROWS(LUMO_COMPLEX_SOURCES)
LUMO_INSTANTIATE_RAW_ROWS(LUMO_COMPLEX_SOURCES)
LUMO_INSTANTIATE_STD_VECTOR_ROWS(LUMO_COMPLEX_SOURCES)
#undef LUMO_COMPLEX_SOURCES
}  // namespace Morvane::Lumo::Internal
