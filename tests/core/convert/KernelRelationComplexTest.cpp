// Relations of the pairs whose source is a complex type.

#include "tests/core/convert/KernelRelations.h"

namespace {

template <class S>
struct ComplexSource : std::bool_constant<Morvane::Lumo::Internal::Detail::ComplexElement<S>> {};

TEST(KernelRelations, ComplexSourcesAgreeWithTheirNeighbours) {
  Morvane::Test::KernelRelations::checkSourceRows<ComplexSource>();
}

}  // namespace
