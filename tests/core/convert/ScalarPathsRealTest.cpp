// Scalar paths of the pairs whose source is an integer type, float, double or bool.

#include "tests/core/convert/ScalarPaths.h"

namespace {

template <class S>
struct RealSource : std::bool_constant<Morvane::Lumo::Internal::Detail::RealElement<S>> {};

TEST(ScalarPaths, RealSourcesAgreeWithTheKernelOnEveryCanonicalValue) {
  Morvane::Test::ScalarPaths::checkSourceRows<RealSource>();
}

}  // namespace
