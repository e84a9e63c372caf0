// The shape of the kernel matrix, pinned at compile time: which pairs convert, which the
// mode-dispatching Checked kernel trusts without a test, and where it and the fixed Checked
// kernel part ways.

#include <cstddef>
#include <type_traits>

#include "core/ElementTypes.h"
#include "core/convert/detail/ConvertTraits.h"

namespace Morvane::Lumo::Internal::Detail {
namespace {

// Calls count(Pair) for every source of the list and every target but PropertyPath.
template <class Count>
constexpr std::size_t countPairs(Count count) {
  std::size_t total = 0;
  forEachType(ElementTypes{}, [&]<class S>() {
    forEachType(ElementTypes{}, [&]<class D>() {
      if constexpr (!std::is_same_v<D, PropertyPath>) total += count(PairTraits<S, D>{}) ? 1 : 0;
    });
  });
  return total;
}

static_assert(countPairs([](auto) { return true; }) == 650);
static_assert(countPairs([](auto pair) { return pair.numeric; }) == 484);
// The pairs that fail under Unchecked, and whose empty runs fail under every mode.
static_assert(countPairs([](auto pair) { return !pair.converts; }) == 162);
// Under UncheckedWithText the 11 real types also become text and text becomes them.
static_assert(countPairs([](auto pair) {
                using P = decltype(pair);
                constexpr bool text = (P::from == ElementKind::Real && P::to == ElementKind::Text) ||
                                      (P::from == ElementKind::Text && P::to == ElementKind::Real);
                return !pair.converts && !text;
              }) == 140);
// Pairs whose Checked rule trusts the ranges although a value can fail its round trip: NaN,
// or an integer that the floating type rounds.
static_assert(countPairs([](auto pair) { return pair.rangeContained && !pair.alwaysRoundTrips; }) == 27);

}  // namespace
}  // namespace Morvane::Lumo::Internal::Detail
