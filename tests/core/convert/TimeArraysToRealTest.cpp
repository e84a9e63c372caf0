// Arrays of Duration or TimePoint held in a std::vector, converted into real-number and bool
// arrays: only all-zero arrays convert, only under Checked, and only the elements the shape
// covers count.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/convert/ConvertTimeArraysToReal.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/detail/DataShare.h"
#include "tests/support/ConvertChecks.h"

namespace {

using namespace Morvane::Test;
using Morvane::Lumo::DataOrdering;
using Morvane::Lumo::Duration;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::Internal::IVariantData;
using Morvane::Lumo::Internal::StdVectorVariantData;

// Short names for the modes, so the loops below can list them.
constexpr ConversionMode C = ConversionMode::Checked;
constexpr ConversionMode U = ConversionMode::Unchecked;
constexpr ConversionMode T = ConversionMode::UncheckedWithText;

// Owns a test array and releases it through DestructShare when the pointer goes out of scope.
template <class S>
using TimeArray = std::unique_ptr<StdVectorVariantData<S>, Morvane::Lumo::Internal::DestructShare>;

template <class S>
TimeArray<S> timeArray(std::vector<S> elements, std::vector<uint64_t> dims, DataOrdering ordering) {
  return TimeArray<S>(new StdVectorVariantData<S>(std::move(elements), dims, ordering));
}

// "null", or the result's code, ordering, dimensions and elements; takes the result over.
template <class D>
std::string arrayText(IVariantData* data) {
  // A failed conversion returns null, so one string comparison covers both outcomes.
  if (data == nullptr) return "null";
  const Morvane::Lumo::Internal::DataShare owned(data);
  // Orderings print as numbers: RowMajor shows as 0 and ColumnMajor as 1 in the expectations
  // below.
  std::string text = std::string(data->wellKnownDataType().toString()) + " ordering " +
                     std::to_string(static_cast<unsigned>(data->dataOrdering())) + " dims";
  for (uint64_t extent : data->dimensions()) text += " " + std::to_string(extent);
  text += " elements";
  // Elements are read as D, so the caller must name the result's element type.
  const D* elements = static_cast<const D*>(data->constStoredData());
  for (std::size_t i = 0; i < data->numberAllocatedElements(); ++i) text += " " + show(elements[i]);
  return text;
}

TEST(TimeArraysToReal, OnlyAllZeroArraysConvertAndOnlyUnderChecked) {
  const auto zeros = timeArray<Duration>({{0, 0}, {0, 0}, {0, 0}}, {3}, DataOrdering::ColumnMajor);
  const auto square = timeArray<TimePoint>({{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {2, 2}, DataOrdering::RowMajor);
  const auto oneSet = timeArray<Duration>({{0, 0}, {0, 1}, {0, 0}}, {3}, DataOrdering::RowMajor);
  const auto pointSet = timeArray<TimePoint>({{0, 0}, {0, 1}}, {2}, DataOrdering::RowMajor);
  const auto empty = timeArray<Duration>({}, {0}, DataOrdering::RowMajor);

  // The all-zero column-major array converts with its ordering and shape kept.
  EXPECT_EQ(arrayText<int32_t>(Conv::convertStdVector<Duration, int32_t>(*zeros, C)),
            "int32 ordering 1 dims 3 elements 0 0 0");
  EXPECT_EQ(arrayText<bool>(Conv::convertStdVector<TimePoint, bool>(*square, C)),
            "bool ordering 0 dims 2 2 elements false false false false");
  // One element with a nonzero second field anywhere makes the whole conversion return null.
  EXPECT_EQ(arrayText<double>(Conv::convertStdVector<Duration, double>(*oneSet, C)), "null");
  EXPECT_EQ(arrayText<bool>(Conv::convertStdVector<TimePoint, bool>(*pointSet, C)), "null");
  // Each mode but Checked returns null for the same all-zero arrays, the out-of-range value 3
  // included.
  for (ConversionMode mode : {U, T, ConversionMode{3}}) {
    EXPECT_EQ(arrayText<int32_t>(Conv::convertStdVector<Duration, int32_t>(*zeros, mode)), "null");
    EXPECT_EQ(arrayText<uint64_t>(Conv::convertStdVector<TimePoint, uint64_t>(*square, mode)), "null");
  }
  // An empty array gives null in each of these modes, Checked included.
  for (ConversionMode mode : {C, U, T})
    EXPECT_EQ(arrayText<double>(Conv::convertStdVector<Duration, double>(*empty, mode)), "null");
  // The failed conversion leaves the source element untouched.
  EXPECT_EQ(oneSet->elementVector()[1], (Duration{0, 1}));
}

// Only the elements the shape covers are converted: storage beyond it is not looked at.
TEST(TimeArraysToReal, TakesTheElementsOfTheShape) {
  const auto source = timeArray<Duration>({{0, 0}, {0, 0}, {9, 9}}, {3}, DataOrdering::RowMajor);
  const std::vector<uint64_t> shorter{2};
  // Shrinking the shape to {2} leaves {9, 9} in storage outside it; were it counted, the result
  // would be null, as with oneSet.
  source->reshapeNoRealloc(shorter);
  EXPECT_EQ(arrayText<float>(Conv::convertStdVector<Duration, float>(*source, C)),
            "float ordering 0 dims 2 elements 0 0");
}

}  // namespace
