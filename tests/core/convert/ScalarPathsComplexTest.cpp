// Scalar paths of the pairs whose source is a complex type.

#include "tests/core/convert/ScalarPaths.h"

namespace {

template <class S>
struct ComplexSource : std::bool_constant<Morvane::Lumo::Internal::Detail::ComplexElement<S>> {};

TEST(ScalarPaths, ComplexSourcesAgreeWithTheKernelOnEveryCanonicalValue) {
  Morvane::Test::ScalarPaths::checkSourceRows<ComplexSource>();
}

}  // namespace
