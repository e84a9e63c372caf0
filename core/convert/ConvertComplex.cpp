// Kernels of the complex sources: the nine Complex<T> and both std::complex types.

#include "core/convert/detail/KernelInstantiation.h"

namespace Morvane::Lumo::Internal {
LUMO_INSTANTIATE_KERNEL_ROWS(LUMO_FOR_EACH_COMPLEX_ELEMENT_TYPE(LUMO_DETAIL_SEQ_ITEM)(Complex<bool>))
}  // namespace Morvane::Lumo::Internal
