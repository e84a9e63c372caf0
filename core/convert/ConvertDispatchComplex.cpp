// Scalar factories and dispatchers of the complex sources: the nine Complex<T> and both
// std::complex types.

#include "core/convert/detail/DispatchInstantiation.h"

namespace Morvane::Lumo::Internal {
LUMO_INSTANTIATE_DISPATCH_ROWS(LUMO_FOR_EACH_COMPLEX_ELEMENT_TYPE(LUMO_DETAIL_SEQ_ITEM)(Complex<bool>))
}  // namespace Morvane::Lumo::Internal
