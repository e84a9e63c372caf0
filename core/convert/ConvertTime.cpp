// Kernels of the time sources: Duration and TimePoint copy into themselves, Duration also
// into TimePoint; everything else passes only the zero value, and only under Checked.

#include "core/convert/detail/KernelInstantiation.h"

namespace Morvane::Lumo::Internal {
LUMO_INSTANTIATE_KERNEL_ROWS((Duration)(TimePoint))
}  // namespace Morvane::Lumo::Internal
