// Blocks large enough to be advised for huge pages keep the layout and fill rules of every
// other block: elements behind the header, aligned for their type, zero or empty where the
// array starts so, and given back whole (the sanitizer build reports a leak or a bad free).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "core/detail/LargeBlocks.h"
#include "core/variant/VectorVariantData.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;

namespace {

// Elements enough for a block above the advice threshold.
template <class T>
constexpr std::uint64_t kLargeCount = kLargeBlockBytes / sizeof(T) + 1000;

// Elements enough for a block that is never kept for reuse: it spans whole huge pages.
template <class T>
constexpr std::uint64_t kHugeSpanCount = (std::uint64_t{33} << 20) / sizeof(T);

template <class T>
void expectLargeArrayLayout(std::uint64_t extent = kLargeCount<T>) {
  auto* array = VectorVariantData<T>::create(ArrayDimensionsView(&extent, 1), DataOrdering::RowMajor);
  const T* elements = static_cast<const T*>(array->constStoredData());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(elements) % alignof(T), 0u);
  EXPECT_EQ(array->numberAllocatedElements(), extent);
  std::uint64_t notZero = 0;
  for (std::uint64_t i = 0; i < extent; ++i) {
    if constexpr (std::is_same_v<T, ZString>) {
      notZero += !std::string_view(elements[i]).empty();
    } else {
      const T zero{};
      notZero += std::memcmp(&elements[i], &zero, sizeof(T)) != 0;
    }
  }
  EXPECT_EQ(notZero, 0u);
  static_cast<T*>(array->mutableStoredData())[extent - 1] = T{};  // the last slot is inside the block
  array->destruct();
}

TEST(LargeBlocks, ArraysKeepLayoutAndZeroFill) {
  expectLargeArrayLayout<double>();
  expectLargeArrayLayout<std::int8_t>();
  expectLargeArrayLayout<Complex<std::int16_t>>();
  expectLargeArrayLayout<ZString>();
  expectLargeArrayLayout<double>(kHugeSpanCount<double>);
  expectLargeArrayLayout<std::int8_t>(kHugeSpanCount<std::int8_t> + 1);
}

TEST(LargeBlocks, LargeCopiesAndConversionResultsHoldTheirValues) {
  std::vector<std::int16_t> values(kLargeCount<std::int16_t>);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>(i % 30000 - 15000);
  IVariantData* source =
      constructVariantVectorWithDataWithDimsUnresolved<std::int16_t>(values.data(), values.size(), {}, DataOrdering::RowMajor);
  IVariantData* converted = source->convertDataTo(wellKnownTypeOf<float>, ConversionMode::Checked);
  ASSERT_NE(converted, nullptr);
  const auto* floats = static_cast<const float*>(converted->constStoredData());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(floats) % alignof(float), 0u);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < values.size(); ++i) wrong += floats[i] != static_cast<float>(values[i]);
  EXPECT_EQ(wrong, 0u);
  converted->destruct();
  source->destruct();
}

TEST(LargeBlocks, AdvisedReservationKeepsContents) {
  std::vector<std::uint8_t> bytes{1, 2, 3};
  reserveAdvised(bytes, kLargeBlockBytes);
  EXPECT_GE(bytes.capacity(), kLargeBlockBytes);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  std::string text = "ab";
  reserveAdvised(text, kLargeBlockBytes + 1);
  EXPECT_GE(text.capacity(), kLargeBlockBytes + 1);
  EXPECT_EQ(text, "ab");
  for (std::size_t bytes : {std::size_t{1}, kLargeBlockBytes, std::size_t{33} << 20}) releaseBlock(allocateBlock(bytes));
  releaseBlock(nullptr);
}

}  // namespace
