/*
 * Checks transmute views, which show complex data as interleaved reals or real data as complex
 * pairs without copying. A view shares the wrapped data's element pointer and takes its type code,
 * shape and count from that data. Other tests check that refused wraps leave the caller's
 * reference alone, that reshape touches only the view's own extents, that clone and reorder
 * produce plain copies, and that conversions return another view of the same kind. A successful
 * construction takes over the reference passed in, so callers that need to look afterwards add a
 * share with copy() first.
 */
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/variant/StdVectorVariantData.h"
#include "core/variant/TransmuteVariant.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Dims = std::vector<std::uint64_t>;

namespace {

Dims shapeOf(const IVariantData& v) {
  const ArrayDimensionsView dims = v.dimensions();
  return Dims(dims.begin(), dims.end());
}

template <class T>
IVariantData* arrayOf(std::vector<T> values, const Dims& dims, DataOrdering ordering = DataOrdering::RowMajor) {
  return VectorVariantData<T>::create(values.data(), values.size(), dims, ordering);
}

// Reads as many elements as the extents describe, assuming they are of type T.
template <class T>
std::vector<T> elementsOf(const IVariantData& v) {
  const T* first = static_cast<const T*>(v.constStoredData());
  return std::vector<T>(first, first + numberOfElements(v.dimensions()));
}

// Lets table rows hold a WellKnownType built from an enumerator.
constexpr WellKnownType code(WellKnownTypeValue v) { return v; }

TEST(TransmuteVariant, ViewsDeriveTypeShapeAndCountFromTheWrappedData) {
  using CD = std::complex<double>;
  const std::vector<CD> six(6);
  const Dims four = {4};
  const struct {
    const char* name;
    IVariantData* wrapped;
    bool toReal;
    WellKnownType code;
    Dims extents;
    std::size_t count;
  } cases[] = {
      {"complex row-major", arrayOf(six, {2, 3}), true, code(WellKnownTypeValue::Double), {2, 6}, 12},
      {"complex column-major", arrayOf(six, {2, 3}, DataOrdering::ColumnMajor), true,
       code(WellKnownTypeValue::Double), {4, 3}, 12},
      {"float {6}", arrayOf(std::vector<float>(6), {6}), false, code(WellKnownTypeValue::ComplexFloat), {3}, 3},
      {"float {5}", arrayOf(std::vector<float>(5), {5}), false, code(WellKnownTypeValue::ComplexFloat), {2}, 2},
      {"complex scalar", new ScalarVariantDataRefCounted<CD>(CD(1, 2)), true, code(WellKnownTypeValue::Double), {2}, 2},
      {"Complex<bool>", arrayOf(std::vector<Complex<bool>>(2), {2}), true, code(WellKnownTypeValue::Bool), {4}, 4},
      {"uint8", arrayOf(std::vector<std::uint8_t>(4), {4}), false, code(WellKnownTypeValue::ComplexUnsignedInt8), {2}, 2},
      {"bool", VectorVariantData<bool>::create(four, DataOrdering::RowMajor), false,
       code(WellKnownTypeValue::ComplexBool), {2}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before wrapping, because the view takes over the caller's reference.
    const void* elements = c.wrapped->constStoredData();
    ZVariant view(c.toReal ? constructTransmuteComplexToRealVariant(c.wrapped)
                           : constructTransmuteRealToComplexVariant(c.wrapped));
    EXPECT_EQ(view.wellKnownDataType(), c.code);
    EXPECT_EQ(shapeOf(*view.data), c.extents);
    EXPECT_EQ(view.numberAllocatedElements(), c.count);
    EXPECT_EQ(view.constStoredData(), elements);
    EXPECT_FALSE(view.isScalarStorage());
    // Views report no type info, only a code.
    EXPECT_EQ(view.typeInfo(), nullptr);
  }
}

// Each row must throw invalid_argument: the wrong direction for the element type, no extents, an
// odd pairing extent in a multi-extent shape ({2, 3} row-major pairs along 3, {3, 2} column-major
// along 3), or strings.
TEST(TransmuteVariant, RefusesDataItCannotShowAndLeavesTheShareWithTheCaller) {
  const struct {
    const char* name;
    IVariantData* wrapped;
    bool toReal;
  } cases[] = {
      {"real as complex parts", arrayOf(std::vector<double>(4), {4}), true},
      {"complex as real pairs", arrayOf(std::vector<std::complex<float>>(2), {2}), false},
      {"no extents", VectorVariantData<std::complex<double>>::create(ArrayDimensionsView(), DataOrdering::RowMajor), true},
      {"odd rows of pairs", arrayOf(std::vector<double>(6), {2, 3}), false},
      {"odd columns of pairs", arrayOf(std::vector<double>(6), {3, 2}, DataOrdering::ColumnMajor), false},
      {"strings", new ScalarVariantDataRefCounted<ZString>(ZString()), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // keeper owns the only reference. A count still at 1 after the throw shows the failed wrap
    // neither released nor added one.
    ZVariant keeper(c.wrapped);
    EXPECT_THROW(c.toReal ? constructTransmuteComplexToRealVariant(c.wrapped)
                          : constructTransmuteRealToComplexVariant(c.wrapped),
                 std::invalid_argument);
    EXPECT_EQ(static_cast<IVariantDataRefCounted*>(c.wrapped)->referenceCount(), 1u);
  }
  // Column-major real pairs halve the first extent: {2, 3} becomes {1, 3}.
  ZVariant column(constructTransmuteRealToComplexVariant(arrayOf(std::vector<double>(6), {2, 3}, DataOrdering::ColumnMajor)));
  EXPECT_EQ(shapeOf(*column.data), (Dims{1, 3}));
}

TEST(TransmuteVariant, ReshapesOnlyItsOwnExtents) {
  IVariantData* wrapped = arrayOf(std::vector<std::complex<double>>(3), {3});
  wrapped->copy();  // keep a share to look at
  ZVariant keeper(wrapped);
  ZVariant view(constructTransmuteComplexToRealVariant(wrapped));
  const Dims twoByThree = {2, 3}, seven = {7};
  // The view holds 6 reals, so {2, 3} fits and changes only the view; the wrapped data keeps {3}.
  view.data->reshapeNoRealloc(twoByThree);
  EXPECT_EQ(shapeOf(*view.data), twoByThree);
  EXPECT_EQ(shapeOf(*wrapped), (Dims{3}));
  EXPECT_THROW(view.data->reshapeNoRealloc(seven), std::length_error);
  // Once a second variant shares the view, reshape reports the shared reference before the size,
  // even for {7}, which would not fit.
  ZVariant second(view);
  try {
    view.data->reshapeNoRealloc(seven);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Reference count is greater than 1 - cannot reshape without reallocating.");
  }
  try {
    // Reshaping a view into a new ZVariant is refused outright.
    view.data->reshapeToZVariant(view.data, twoByThree, DataOrdering::RowMajor);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Reshaping to ZVariant is not allowed for Transmute Variant");
  }
}

TEST(TransmuteVariant, CloneReorderAndWritesCopyTheViewsElements) {
  const std::vector<Complex<int16_t>> values = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  IVariantData* wrapped = arrayOf(values, {2, 2});
  wrapped->copy();  // keep a share to look at after the view is gone
  ZVariant keeper(wrapped);
  ZVariant view(constructTransmuteComplexToRealVariant(wrapped));  // int16 {2, 4}
  // A clone is a plain int16 VectorVariantData holding the interleaved parts, not another view.
  ZVariant clone(static_cast<IVariantDataRefCounted*>(view.data)->clone());
  EXPECT_NE(dynamic_cast<VectorVariantData<int16_t>*>(clone.data), nullptr);
  EXPECT_EQ(elementsOf<int16_t>(*clone.data), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  // Reordering to the current order returns the view itself.
  ZVariant same(view.data->reorderData(DataOrdering::RowMajor));
  EXPECT_EQ(same.data, view.data);
  // Rows [1 2 3 4] and [5 6 7 8] read column by column give 1, 5, 2, 6, 3, 7, 4, 8 under the same
  // {2, 4} shape.
  ZVariant column(view.data->reorderData(DataOrdering::ColumnMajor));
  EXPECT_EQ(shapeOf(*column.data), (Dims{2, 4}));
  EXPECT_EQ(elementsOf<int16_t>(*column.data), (std::vector<int16_t>{1, 5, 2, 6, 3, 7, 4, 8}));

  static_cast<int16_t*>(view.mutableStoredData())[0] = 99;  // a view is never unique
  // The wrapped value is unchanged, so the write went to storage that mutable access gave the view
  // separately.
  EXPECT_EQ(static_cast<const Complex<int16_t>*>(wrapped->constStoredData())[0].real, 1);
}

TEST(TransmuteVariant, ConversionsStayInTheViewsDomain) {
  ZVariant toReal(constructTransmuteComplexToRealVariant(arrayOf(std::vector<Complex<int16_t>>(2), {2})));
  try {
    // A non-numeric target is refused with runtime_error.
    toReal.data->convertDataTo(WellKnownTypeValue::String, ConversionMode::Unchecked);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Can not convert non-numeric data type to complex numeric type");
  }
  // Converting to the view's own real code gives another complex-to-real view, with the same {4}
  // shape.
  ZVariant same(toReal.data->convertDataTo(WellKnownTypeValue::Int16, ConversionMode::Checked));
  ASSERT_NE(dynamic_cast<TransmuteComplexToRealVariant*>(same.data), nullptr);
  EXPECT_EQ(same.wellKnownDataType(), code(WellKnownTypeValue::Int16));
  EXPECT_EQ(shapeOf(*same.data), (Dims{4}));

  ZVariant toComplex(constructTransmuteRealToComplexVariant(arrayOf(std::vector<double>{1, 2}, {2})));
  ZVariant asComplex(toComplex.data->convertDataTo(WellKnownTypeValue::ComplexDouble, ConversionMode::Checked));
  ASSERT_NE(dynamic_cast<TransmuteRealToComplexVariant*>(asComplex.data), nullptr);
  EXPECT_EQ(elementsOf<std::complex<double>>(*asComplex.data), (std::vector<std::complex<double>>{{1, 2}}));
  // An unknown mode gives nullptr rather than an exception.
  EXPECT_EQ(toComplex.data->convertDataTo(WellKnownTypeValue::ComplexDouble, ConversionMode(7)), nullptr);
}

TEST(TransmuteVariant, ConvertsTheWrappedDataToTheComplexFormOfTheCode) {
  ZVariant view(constructTransmuteComplexToRealVariant(arrayOf(std::vector<Complex<int16_t>>{{1, 2}}, {1})));
  // The wrapped data is converted to the complex form of the requested code, here complex int32,
  // and is then wrapped again, so {1, 2} reads as int32 1, 2.
  ZVariant converted(view.data->convertDataTo(WellKnownTypeValue::Int32, ConversionMode::Checked));
  ASSERT_NE(converted.data, nullptr);
  ASSERT_NE(dynamic_cast<TransmuteComplexToRealVariant*>(converted.data), nullptr);
  EXPECT_EQ(converted.wellKnownDataType(), code(WellKnownTypeValue::Int32));
  EXPECT_EQ(static_cast<const TransmuteComplexToRealVariant*>(converted.data)->wrapped().wellKnownDataType(),
            code(WellKnownTypeValue::ComplexInt32));
  EXPECT_EQ(elementsOf<int32_t>(*converted.data), (std::vector<int32_t>{1, 2}));
}

}  // namespace
