// Scalar factories and dispatchers of the real sources: the eight integer types, float, double
// and bool.

#include "core/convert/detail/DispatchInstantiation.h"

namespace Morvane::Lumo::Internal {
LUMO_INSTANTIATE_DISPATCH_ROWS(LUMO_FOR_EACH_REAL_NUMERIC_ELEMENT_TYPE(LUMO_DETAIL_SEQ_ITEM)(bool))
}  // namespace Morvane::Lumo::Internal
