// Scalar paths of the pairs whose source is text (std::string included) or a time type.

#include "tests/core/convert/ScalarPaths.h"

namespace {

template <class S>
struct TextOrTimeSource : std::bool_constant<!Morvane::Lumo::Internal::Detail::NumericElement<S>> {};

TEST(ScalarPaths, TextAndTimeSourcesAgreeWithTheKernelOnEveryCanonicalValue) {
  Morvane::Test::ScalarPaths::checkSourceRows<TextOrTimeSource>();
  Morvane::Test::ScalarPaths::checkRow<std::string>();
}

}  // namespace
