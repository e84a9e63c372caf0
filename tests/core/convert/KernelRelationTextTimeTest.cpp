// Relations of the pairs whose source is text (std::string included), a time type or a path.

#include "tests/core/convert/KernelRelations.h"

namespace {

template <class S>
struct OtherSource : std::bool_constant<!Morvane::Lumo::Internal::Detail::NumericElement<S>> {};

TEST(KernelRelations, TextTimeAndPathSourcesAgreeWithTheirNeighbours) {
  Morvane::Test::KernelRelations::checkSourceRows<OtherSource>();
  Morvane::Test::KernelRelations::checkRow<std::string>();
}

}  // namespace
