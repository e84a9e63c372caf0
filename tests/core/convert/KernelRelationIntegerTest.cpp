// Relations of the pairs whose source is one of the eight integer types.

#include "tests/core/convert/KernelRelations.h"

namespace {

template <class S>
struct IntegerSource : std::bool_constant<std::is_integral_v<S> && !std::is_same_v<S, bool>> {};

TEST(KernelRelations, IntegerSourcesAgreeWithTheirNeighbours) {
  Morvane::Test::KernelRelations::checkSourceRows<IntegerSource>();
}

}  // namespace
