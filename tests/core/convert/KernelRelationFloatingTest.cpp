// Relations of the pairs whose source is float, double or bool.

#include "tests/core/convert/KernelRelations.h"

namespace {

template <class S>
struct FloatingOrBoolSource : std::bool_constant<std::is_floating_point_v<S> || std::is_same_v<S, bool>> {};

TEST(KernelRelations, FloatingAndBoolSourcesAgreeWithTheirNeighbours) {
  Morvane::Test::KernelRelations::checkSourceRows<FloatingOrBoolSource>();
}

}  // namespace
