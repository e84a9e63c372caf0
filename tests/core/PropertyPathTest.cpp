/*
 * Checks that PropertyPath equality compares every step, both its value and whether it is a name
 * or an index, and that equalPropertyPathArrays compares only the first count entries of two
 * arrays.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/PropertyPath.h"

using namespace Morvane::Lumo;

namespace {
InternedString name(const char* text) { return InternedString(text); }
}  // namespace

TEST(PropertyPath, Equality) {
  // Reference path of three steps. Each case below differs from it in exactly one respect, so the
  // failure message names the difference that == missed.
  const PropertyPath a({name("channels"), std::uint64_t{1}, name("gain")});
  const struct {
    const char* what;
    PropertyPath other;
    bool equal;
  } cases[] = {
      {"same steps, names interned again", PropertyPath({name("channels"), std::uint64_t{1}, name("gain")}), true},
      {"other index", PropertyPath({name("channels"), std::uint64_t{2}, name("gain")}), false},
      {"other name", PropertyPath({name("channels"), std::uint64_t{1}, name("offset")}), false},
      {"shorter", PropertyPath({name("channels"), std::uint64_t{1}}), false},
      {"index for name", PropertyPath({std::uint64_t{0}, std::uint64_t{1}, name("gain")}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(a == c.other, c.equal) << c.what;
  EXPECT_EQ(PropertyPath(), PropertyPath());
}

TEST(PropertyPath, ArrayComparison) {
  const std::vector<PropertyPath> a{PropertyPath({name("x")}), PropertyPath({std::uint64_t{3}})};
  std::vector<PropertyPath> b = a;
  EXPECT_TRUE(equalPropertyPathArrays(a.data(), b.data(), a.size()));
  b.back() = PropertyPath({std::uint64_t{4}});
  EXPECT_FALSE(equalPropertyPathArrays(a.data(), b.data(), a.size()));
  // With a count of 1 only the first paths are compared, so the changed last entry is ignored. A
  // count of 0 with two null pointers must report equal without reading either array.
  EXPECT_TRUE(equalPropertyPathArrays(a.data(), b.data(), 1));
  EXPECT_TRUE(equalPropertyPathArrays(nullptr, nullptr, 0));
}
