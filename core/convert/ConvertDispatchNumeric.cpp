// Scalar factories and dispatchers of the real sources: the eight integer types, float, double
// and bool (which no std::vector array holds).

#include "core/convert/detail/DispatchInstantiation.h"

namespace Morvane::Lumo::Internal {
#define LUMO_REAL_SOURCES LUMO_FOR_EACH_REAL_NUMERIC_ELEMENT_TYPE(LUMO_DETAIL_SEQ_ITEM)
LUMO_INSTANTIATE_DISPATCH_ROWS(LUMO_REAL_SOURCES(bool))
LUMO_INSTANTIATE_RAW_ROWS(LUMO_REAL_SOURCES(bool))
LUMO_INSTANTIATE_STD_VECTOR_ROWS(LUMO_REAL_SOURCES)
#undef LUMO_REAL_SOURCES
}  // namespace Morvane::Lumo::Internal
