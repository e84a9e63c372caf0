// Kernels of the real sources: the eight integer types, float, double and bool.

#include "core/convert/detail/KernelInstantiation.h"

namespace Morvane::Lumo::Internal {
LUMO_INSTANTIATE_KERNEL_ROWS(LUMO_FOR_EACH_REAL_NUMERIC_ELEMENT_TYPE(LUMO_DETAIL_SEQ_ITEM)(bool))
}  // namespace Morvane::Lumo::Internal
